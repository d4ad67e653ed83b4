#include "freedesktop/calendars/subscriptions/calendar_address.h"

#include <gtest/gtest.h>

namespace quorvel::freedesktop {
namespace {

// "path: ...", "stdin", "remote: URL at HOST" or "error: what".
std::string parsed(std::string_view text) {
    const Result<CalendarAddress> address = parseCalendarAddress(text);
    if (!address) {
        return "error: " + address.error().what;
    }
    if (const auto* const local = std::get_if<LocalCalendars>(&*address)) {
        return "path: " + local->path;
    }
    if (const auto* const remote = std::get_if<RemoteCalendar>(&*address)) {
        return "remote: " + remote->url + " at " + remote->host;
    }
    return "stdin";
}

TEST(CalendarAddress, PathsAreTakenAsTheyAre) {
    EXPECT_EQ(parsed("team.ics"), "path: team.ics");
    EXPECT_EQ(parsed("/home/me/a b.ics"), "path: /home/me/a b.ics");
    EXPECT_EQ(parsed("eds:"), "path: eds:");
    EXPECT_EQ(parsed("c:team.ics"), "path: c:team.ics");
    EXPECT_EQ(parsed("work: team.ics"), "path: work: team.ics");
    EXPECT_EQ(parsed(""), "path: ");
    EXPECT_EQ(parsed(" team.ics "), "path:  team.ics ");
}

TEST(CalendarAddress, DashIsStandardInput) {
    EXPECT_EQ(parsed("-"), "stdin");
}

TEST(CalendarAddress, UrlIsNormalized) {
    EXPECT_EQ(parsed("https://example.org/team.ics"),
              "remote: https://example.org/team.ics at example.org");
    EXPECT_EQ(parsed("HTTPS://Example.ORG:443/Team.ics?a=B%20c#top"),
              "remote: https://example.org/Team.ics?a=B%20c at example.org");
    EXPECT_EQ(parsed("https://example.org"), "remote: https://example.org/ at example.org");
    EXPECT_EQ(parsed(" https://example.org/a\n"), "remote: https://example.org/a at example.org");
    EXPECT_EQ(parsed("https://example.org:8443/a"),
              "remote: https://example.org:8443/a at example.org");
    EXPECT_EQ(parsed("https://[2001:db8::1]/a"), "remote: https://[2001:db8::1]/a at 2001:db8::1");
}

TEST(CalendarAddress, WebcalIsRead) {
    EXPECT_EQ(parsed("webcal://example.org/a"), "remote: https://example.org/a at example.org");
    EXPECT_EQ(parsed("webcals://example.org/a"), "remote: https://example.org/a at example.org");
    EXPECT_EQ(parsed("Webcal://example.org/a"), "remote: https://example.org/a at example.org");
}

TEST(CalendarAddress, HttpIsReadOnThisMachineOnly) {
    EXPECT_EQ(parsed("http://localhost:5232/a"), "remote: http://localhost:5232/a at localhost");
    EXPECT_EQ(parsed("http://127.0.0.1/a"), "remote: http://127.0.0.1/a at 127.0.0.1");
    EXPECT_EQ(parsed("http://127.3.2.1/a"), "remote: http://127.3.2.1/a at 127.3.2.1");
    EXPECT_EQ(parsed("http://[::1]/a"), "remote: http://[::1]/a at ::1");
    const std::string refused =
        "error: an address that begins with 'http:' is not protected on its way";
    EXPECT_EQ(parsed("http://example.org/a"), refused);
    EXPECT_EQ(parsed("http://192.168.1.2/a"), refused);
    EXPECT_EQ(parsed("http://[::2]/a"), refused);
    EXPECT_EQ(parsed("http://localhost.example.org/a"), refused);
    EXPECT_EQ(parsed("http://127.0.0.1.example.org/a"), refused);
}

TEST(CalendarAddress, NameAndPasswordAreRefusedWithoutRepeatingThem) {
    for (const char* const text : {"https://me:geheim@example.org/a", "https://me@example.org/a",
                                   "webcal://@example.org/a", "https://geheim%40x:y@example.org"}) {
        const Result<CalendarAddress> address = parseCalendarAddress(text);
        ASSERT_FALSE(address) << text;
        EXPECT_EQ(address.error().what, "the address contains a name or a password");
        EXPECT_EQ(message(address.error()).find("geheim"), std::string::npos);
    }
}

TEST(CalendarAddress, FileUrlsAreLocalPaths) {
    EXPECT_EQ(parsed("file:///home/me/a%20b.ics"), "path: /home/me/a b.ics");
    EXPECT_EQ(parsed("file://localhost/a.ics"), "path: /a.ics");
    EXPECT_EQ(parsed("FILE:/a.ics"), "path: /a.ics");
    EXPECT_EQ(parsed("file://server/a.ics"), "error: a file address cannot name another machine");
    EXPECT_EQ(parsed("file:a.ics"), "error: this file address cannot be read");
    EXPECT_EQ(parsed("file:///a%00b"), "error: this file address cannot be read");
    EXPECT_EQ(parsed("file:///a%2Fb"), "error: this file address cannot be read");
}

TEST(CalendarAddress, OtherSchemesAreNamed) {
    EXPECT_EQ(parsed("ftp://example.org/a"),
              "error: addresses that begin with 'ftp:' are not read");
    EXPECT_EQ(parsed("caldav://example.org/a"),
              "error: addresses that begin with 'caldav:' are not read");
}

TEST(CalendarAddress, IncompleteAddressesAreRefused) {
    const std::string refused = "error: this is not a complete address";
    for (const std::string text :
         {"https:", "https://", "https:///a", "https:example.org", "https://exa mple.org/a",
          "https://example.org\\@evil.example/a", "https://example.org:0/a",
          "https://example.org:70000/a", "https://example.org:x/a", "https://[::1/a",
          "https://example.org/a\nb"}) {
        EXPECT_EQ(parsed(text), refused) << text;
    }
    EXPECT_EQ(parsed("https://example.org/" + std::string(9000, 'a')), refused);
}

TEST(CalendarAddress, OnlyServersCanBeSubscribedTo) {
    EXPECT_TRUE(parseRemoteCalendar("webcal://example.org/a"));
    EXPECT_EQ(parseRemoteCalendar("team.ics").error().what,
              "this is not the address of a calendar on a server");
    EXPECT_FALSE(parseRemoteCalendar("-"));
    EXPECT_FALSE(parseRemoteCalendar("file:///a.ics"));
}

} // namespace
} // namespace quorvel::freedesktop
