// Calendars on servers, on standard input and behind file addresses, as the command shows them.
#include <chrono>

#include "tests/app/refresh/server_fixture.h"

namespace quorvel::app {
namespace {

using freedesktop::CopyState;
using testing_network::answer;
using testing_network::answering;
using testing_network::Connection;
using testing_network::Request;

const std::string lunch = event("1", "Lunch", "DTSTART:20260310T120000Z\r\nDTEND:20260310T130000Z");
const std::string dinner =
    event("2", "Dinner", "DTSTART:20260310T180000Z\r\nDTEND:20260310T190000Z");

class SubscriptionCommandTest : public ServerTest {
protected:
    void SetUp() override {
        server.on("/team", answering(answer(calendarText("Team", lunch))));
        url = server.url("/team");
    }
    RunResult runNow(std::vector<std::string> arguments) const {
        arguments.insert(arguments.end(), {"--preferences", preferences(), "--now",
                                           "2026-03-10T10:00:00Z", "--timezone", "UTC"});
        return run(arguments);
    }
    RunResult agendaOf(const std::string& source) const {
        return runNow({"agenda", "--calendars", source});
    }
    // `entries` are the dictionaries of the list.
    void writeList(const std::string& entries) const {
        write("preferences/org.quorvel.quorvel.subscriptions.plist",
              propertyList("<array>" + entries + "</array>"));
    }
    static std::string entry(const std::string& url, const std::string& title = {}) {
        return "<dict><key>url</key><string>" + url + "</string>" +
               (title.empty() ? "" : "<key>title</key><string>" + title + "</string>") + "</dict>";
    }
    std::string url;
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Named with --calendars.

TEST_F(SubscriptionCommandTest, NamedAddressIsFetchedOnceInAnHour) {
    const RunResult first = agendaOf(url);
    EXPECT_EQ(first.errors, "");
    ASSERT_EQ(first.status, 0);
    EXPECT_TRUE(contains(first.output, "Lunch")) << first.output;
    EXPECT_EQ(agendaOf(url).output, first.output);
    EXPECT_EQ(server.requests().size(), 1U);
    makeOlder(url, 3700);
    server.on("/team", answering(answer(calendarText("Team", dinner))));
    EXPECT_TRUE(contains(agendaOf(url).output, "Dinner"));
    EXPECT_EQ(server.requests().size(), 2U);
}

TEST_F(SubscriptionCommandTest, CopyIsShownWithItsAgeWhenTheServerFails) {
    const RunResult first = agendaOf(url);
    makeOlder(url, 7300);
    server.on("/team", answering(answer("", "", "500 Oops")));
    const RunResult later = agendaOf(url);
    EXPECT_EQ(later.status, 0);
    EXPECT_EQ(later.output, first.output);
    EXPECT_EQ(later.errors, "quorvel: Team: it is 2 hours old: the server has an error "
                            "(status 500)\n");
    EXPECT_EQ(agendaOf(url).errors, later.errors);
    EXPECT_EQ(server.requests().size(), 2U) << "the next try is a quarter of an hour later";
    makeOlder(url, 1000);
    server.on("/team", answering(answer(calendarText("Team", dinner))));
    EXPECT_EQ(agendaOf(url).errors, "");
}

TEST_F(SubscriptionCommandTest, AddressThatCannotBeReadIsAnErrorWithoutSecrets) {
    const RunResult result = agendaOf(server.url("/private-geheim/basic.ics?token=geheim"));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, "quorvel: the calendar at 127.0.0.1 cannot be read: the server has no "
                             "such calendar (status 404)\n");
    server.on("/team", answering(answer("<html>")));
    EXPECT_EQ(agendaOf(url).errors,
              "quorvel: the calendar at 127.0.0.1 cannot be read: the server sends a web page "
              "instead of a calendar: give the address of the calendar itself, which often ends in "
              ".ics\n");
}

TEST_F(SubscriptionCommandTest, WebcalIsReadAsHttps) {
    EXPECT_TRUE(contains(agendaOf("webcal" + url.substr(5)).output, "Lunch"));
    EXPECT_TRUE(cache().hasCopy(url));
}

TEST_F(SubscriptionCommandTest, OtherAddressesAreNamed) {
    const auto error = [&](const std::string& source) {
        const RunResult result = agendaOf(source);
        EXPECT_EQ(result.status, 2);
        return result.errors;
    };
    EXPECT_EQ(error("ftp://example.org/a.ics"),
              "quorvel: addresses that begin with 'ftp:' are not read: give an address that begins "
              "with 'https:', or download the calendar and name the file\n");
    EXPECT_EQ(error("http://example.org/a.ics"),
              "quorvel: an address that begins with 'http:' is not protected on its way: write "
              "'https:' instead\n");
    EXPECT_EQ(error("https://me:geheim@example.org/a.ics"),
              "quorvel: the address contains a name or a password: leave them out, and store them "
              "with 'quorvel settings calendars --subscribe ADDRESS --user NAME'\n");
    EXPECT_EQ(error("https://"), "quorvel: this is not a complete address: write it like "
                                 "https://example.org/team.ics\n");
}

TEST_F(SubscriptionCommandTest, FileAddressIsAPath) {
    writeCalendar("my calendar", lunch);
    const RunResult result = agendaOf("file://" + calendars() + "/my%20calendar.ics");
    EXPECT_EQ(result.errors, "");
    EXPECT_TRUE(contains(result.output, "Lunch"));
    EXPECT_EQ(agendaOf("file:///nowhere.ics").status, 2);
}

TEST_F(SubscriptionCommandTest, StandardInputIsACalendar) {
    m_standardInput = write("input", calendarText("Piped", lunch)).string();
    const RunResult result = agendaOf("-");
    EXPECT_EQ(result.errors, "");
    EXPECT_TRUE(contains(result.output, "Lunch"));
    const Json calendars = runNow({"calendars", "--json", "--calendars", "-"}).json();
    EXPECT_EQ(calendars.at(0).at("title"), "Piped");
    EXPECT_EQ(runNow({"agenda", "--calendars", "-", "--calendars", "-"}).errors,
              "quorvel: standard input can be read only once: give '-' once\n");
    EXPECT_EQ(runNow({"inspect", "--do", "calendars:-"}).status, 2);
}

TEST_F(SubscriptionCommandTest, StandardInputIsBounded) {
    m_standardInput = "/dev/zero";
    const RunResult result = agendaOf("-");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, "quorvel: there are more than 64 MB on standard input: store them in "
                             "a file and name that\n");
}

TEST_F(SubscriptionCommandTest, InspectShowsTheCopy) {
    ASSERT_EQ(agendaOf(url).status, 0);
    const Json document = runNow({"inspect", "--calendars", calendars(), "--do", "calendars:" + url,
                                  "--do", "present"})
                              .json();
    EXPECT_EQ(document.at("items").at(0).at("title"), "Lunch");
}

// Of the list.

TEST_F(SubscriptionCommandTest, SubscriptionsAreAmongTheUsualCalendars) {
    writeList(entry(url));
    const RunResult result = runNow({"agenda"});
    EXPECT_EQ(result.errors, "");
    EXPECT_TRUE(contains(result.output, "Lunch")) << result.output;
    EXPECT_EQ(runNow({"calendars", "--json"}).json().at(0).at("title"), "Team");
    writeList(entry(url, "My team"));
    EXPECT_EQ(runNow({"calendars", "--json"}).json().at(0).at("title"), "My team");
    EXPECT_EQ(server.requests().size(), 1U);
    EXPECT_FALSE(contains(runNow({"agenda", "--sample"}).output, "Lunch"));
}

TEST_F(SubscriptionCommandTest, ListThatCannotBeReadIsNamed) {
    writeList("</array>");
    writeCalendar("home", dinner);
    std::filesystem::create_directories(path("home/.local/share"));
    std::filesystem::copy(calendars(), path("home/.local/share/calendars"));
    const RunResult result = runNow({"agenda"});
    EXPECT_TRUE(contains(result.output, "Dinner"));
    EXPECT_TRUE(result.errors.starts_with(
        "quorvel: org.quorvel.quorvel.subscriptions.plist: it cannot be read: "))
        << result.errors;
}

TEST_F(SubscriptionCommandTest, StalledServerDelaysTheAgendaOnlyForTheUsualWait) {
    writeList(entry(url));
    const RunResult first = runNow({"agenda"});
    makeOlder(url, 4000);
    server.on("/team", [](const Request&, Connection& connection) { connection.waitForClose(); });
    const auto start = std::chrono::steady_clock::now();
    const RunResult later = runNow({"agenda", "--calendar-wait", "0.5"});
    const std::chrono::duration<double> duration = std::chrono::steady_clock::now() - start;
    EXPECT_LT(duration.count(), 20) << "the refresh alone takes 30 seconds";
    EXPECT_EQ(later.output, first.output);
    EXPECT_EQ(later.errors, "");
}

TEST_F(SubscriptionCommandTest, RefreshFetchesAllAndNamesWhatFails) {
    server.on("/other", answering(answer(calendarText("Other", dinner))));
    writeList(entry(url) + entry(server.url("/other"), "Mine"));
    const RunResult first = runNow({"calendars", "--refresh"});
    EXPECT_EQ(first.errors, "");
    EXPECT_EQ(first.status, 0);
    EXPECT_TRUE(contains(first.output, "Team")) << first.output;
    ASSERT_EQ(runNow({"calendars", "--refresh"}).status, 0);
    EXPECT_EQ(server.requests().size(), 4U);
    makeOlder(server.url("/other"), 3 * 86400);
    server.on("/other", answering(answer("", "", "404 Not Found")));
    const RunResult failed = runNow({"calendars", "--refresh"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(contains(failed.output, "Mine"));
    EXPECT_EQ(failed.errors, "quorvel: Mine: it is 3 days old: the server has no such calendar "
                             "(status 404)\n"
                             "quorvel: 1 calendar could not be refreshed\n");
}

TEST_F(SubscriptionCommandTest, RefreshIsOfCalendarsAlone) {
    EXPECT_EQ(runNow({"agenda", "--refresh"}).status, 2);
    EXPECT_EQ(runNow({"calendars", "--refresh", "--calendars", calendars()}).status, 1)
        << "there are no calendars";
    EXPECT_EQ(server.connections(), 0);
}

TEST_F(SubscriptionCommandTest, CopyIsNamedByItsHostWhereItLies) {
    writeList(entry(url));
    const RunResult result = runNow({"calendars"});
    EXPECT_TRUE(contains(result.output, "127.0.0.1")) << result.output;
    EXPECT_FALSE(contains(result.output, ".cache")) << result.output;
    EXPECT_FALSE(contains(result.output, "/team")) << result.output;
}

} // namespace
} // namespace quorvel::app
