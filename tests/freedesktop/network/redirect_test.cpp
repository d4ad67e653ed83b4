#include "freedesktop/network/redirect.h"

#include <gtest/gtest.h>

namespace quorvel::freedesktop::network {
namespace {

// The URL, or what is wrong.
std::string target(const std::string& from, const std::string& location) {
    const auto address = redirectTarget(*parseWebAddress(from), location);
    return address ? address->url : "error: " + address.error().english();
}

TEST(Redirect, LeadsToWhatTheHeaderMeans) {
    const std::string from = "https://example.org/a/b?c";
    EXPECT_EQ(target(from, "https://other.example/x?y"), "https://other.example/x?y");
    EXPECT_EQ(target(from, "/x"), "https://example.org/x");
    EXPECT_EQ(target(from, "x"), "https://example.org/a/x");
    EXPECT_EQ(target(from, "//other.example/x"), "https://other.example/x");
    EXPECT_EQ(target(from, "HTTPS://example.org:443/x"), "https://example.org/x");
    EXPECT_EQ(target("http://127.0.0.1:80/a", "https://example.org/"), "https://example.org/");
    EXPECT_EQ(target("http://127.0.0.1/a", "/b"), "http://127.0.0.1/b");
}

TEST(Redirect, NeverLeadsToAnotherScheme) {
    const std::string from = "https://example.org/a";
    EXPECT_EQ(target(from, "file:///etc/passwd"), "error: the server redirects to an address that "
                                                  "begins with 'file:', which is not followed");
    EXPECT_EQ(target(from, "ftp://example.org/"), "error: the server redirects to an address that "
                                                  "begins with 'ftp:', which is not followed");
    EXPECT_EQ(target(from, "data:text/calendar,x"),
              "error: the server redirects to an address that begins with 'data:', which is not "
              "followed");
}

TEST(Redirect, NeverLosesProtection) {
    const std::string refused =
        "error: the server redirects to an unprotected address, which begins with 'http:'";
    EXPECT_EQ(target("https://example.org/a", "http://example.org/a"), refused);
    EXPECT_EQ(target("http://127.0.0.1/a", "http://127.0.0.2/a"), refused);
}

TEST(Redirect, InvalidTargetsAreNotRepeated) {
    const std::string invalid = "error: the server redirects to an invalid address";
    const std::string from = "https://example.org/a";
    EXPECT_EQ(target(from, "https://me:secret@example.org/a"), invalid);
    EXPECT_EQ(target(from, "https:///a"), invalid);
    EXPECT_EQ(target(from, "https://[::1/a"), invalid);
    EXPECT_EQ(target(from, "https://example.org:99999/"), invalid);
}

TEST(Redirect, OriginIsSchemeHostAndPort) {
    const WebAddress address = *parseWebAddress("https://Example.org/a");
    EXPECT_TRUE(address.hasSameOrigin(*parseWebAddress("https://example.org:443/b")));
    EXPECT_FALSE(address.hasSameOrigin(*parseWebAddress("https://example.org:444/b")));
    EXPECT_FALSE(address.hasSameOrigin(*parseWebAddress("http://example.org/b")));
    EXPECT_FALSE(address.hasSameOrigin(*parseWebAddress("https://www.example.org/b")));
}

TEST(Redirect, OnlyWebAddressesAreParsed) {
    EXPECT_FALSE(parseWebAddress("file:///a"));
    EXPECT_FALSE(parseWebAddress("https:///a"));
    EXPECT_FALSE(parseWebAddress("https://a:b@example.org/"));
    EXPECT_FALSE(parseWebAddress("nonsense"));
}

} // namespace
} // namespace quorvel::freedesktop::network
