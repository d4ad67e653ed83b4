// The program quorvel-refresh, run as it is started, against a server that may be hostile.
#include <chrono>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include "freedesktop/calendars/subscriptions/copy_status.h"
#include "tests/app/refresh/server_fixture.h"

namespace quorvel::app {
namespace {

namespace fs = std::filesystem;

using freedesktop::CopyState;
using testing_network::answer;
using testing_network::answering;
using testing_network::Connection;
using testing_network::redirecting;
using testing_network::Request;
using testing_network::WebServer;

class RefreshProgramTest : public ServerTest {
protected:
    RunResult refresh(const std::string& input, std::vector<std::string> arguments = {}) {
        m_standardInput = write("input", input).string();
        return runProgram(QUORVEL_REFRESH_PROGRAM, arguments);
    }
    // The error of the state; the copy must be the one before.
    std::string errorOf(testing_network::Handler handler, const std::string& timeout = "20") {
        const std::string url = server.url("/a");
        server.on("/a", answering(answer(calendarText("Before"))));
        EXPECT_EQ(refresh(url).status, 0);
        const CopyState before = cache().readState(url);
        server.on("/a", std::move(handler));
        const RunResult result = refresh(url, {"--timeout", timeout});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.output + result.errors, "");
        EXPECT_EQ(copy(url), calendarText("Before"));
        EXPECT_FALSE(fs::exists(cache().folderOf(url) + "/download"));
        CopyState after = cache().readState(url);
        const std::string error = after.error.english();
        EXPECT_GE(after.triedAt, before.triedAt);
        after.error = after.toDo = {};
        after.mayPass = false;
        after.triedAt = before.triedAt;
        EXPECT_EQ(after, before);
        return error;
    }
};

ino_t inodeOf(const std::string& file) {
    struct stat status {};
    EXPECT_EQ(stat(file.c_str(), &status), 0) << file;
    return status.st_ino;
}

unsigned permissionsOf(const std::string& file) {
    struct stat status {};
    EXPECT_EQ(stat(file.c_str(), &status), 0) << file;
    return status.st_mode & 0777;
}

TEST_F(RefreshProgramTest, StoresACopyForTheUserAlone) {
    const std::string url = server.url("/a");
    server.on("/a", answering(answer(calendarText("Team"), "ETag: \"1\"\r\n"
                                                           "Last-Modified: yesterday\r\n")));
    const std::int64_t start = freedesktop::systemSeconds();
    const RunResult result = refresh(url + "\n");
    EXPECT_EQ(result.errors, "");
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(copy(url), calendarText("Team"));
    const CopyState state = cache().readState(url);
    EXPECT_GE(state.confirmedAt, start);
    EXPECT_EQ(state.triedAt, state.confirmedAt);
    EXPECT_EQ(state.entityTag, "\"1\"");
    EXPECT_EQ(state.lastModified, "yesterday");
    EXPECT_EQ(state.calendarName, "Team");
    EXPECT_EQ(state.size, calendarText("Team").size());
    EXPECT_EQ(permissionsOf(cache().calendarFile(url)), 0600U);
    EXPECT_EQ(permissionsOf(cache().stateFile(url)), 0600U);
    EXPECT_EQ(permissionsOf(cache().folderOf(url)), 0700U);
    EXPECT_EQ(permissionsOf(cache().folder()), 0700U);
}

TEST_F(RefreshProgramTest, UnchangedCalendarsAreNotSentAgain) {
    const std::string url = server.url("/a");
    server.on("/a", [](const Request& request, Connection& connection) {
        const auto known = request.headers.find("if-none-match");
        const bool isKnown = known != request.headers.end() && known->second == "\"1\"";
        connection.send(isKnown ? answer("", "", "304 Not Modified")
                                : answer(calendarText("Team"), "ETag: \"1\"\r\n"));
    });
    ASSERT_EQ(refresh(url).status, 0);
    makeOlder(url, 5000);
    const CopyState before = cache().readState(url);
    const ino_t inode = inodeOf(cache().calendarFile(url));
    ASSERT_EQ(refresh(url).status, 0);
    ASSERT_EQ(server.requests().size(), 2U);
    EXPECT_EQ(server.requests()[1].headers.at("if-none-match"), "\"1\"");
    EXPECT_EQ(inodeOf(cache().calendarFile(url)), inode);
    EXPECT_GE(cache().readState(url).confirmedAt, before.confirmedAt + 5000);
    EXPECT_EQ(cache().readState(url).entityTag, "\"1\"");
}

TEST_F(RefreshProgramTest, SameContentLeavesTheFileAsItIs) {
    const std::string url = server.url("/a");
    server.on("/a", answering(answer(calendarText("Team"))));
    ASSERT_EQ(refresh(url).status, 0);
    const ino_t inode = inodeOf(cache().calendarFile(url));
    ASSERT_EQ(refresh(url).status, 0);
    EXPECT_EQ(inodeOf(cache().calendarFile(url)), inode);
    server.on("/a", answering(answer(calendarText("Other"))));
    ASSERT_EQ(refresh(url).status, 0);
    EXPECT_EQ(copy(url), calendarText("Other"));
    EXPECT_EQ(cache().readState(url).calendarName, "Other");
}

TEST_F(RefreshProgramTest, CopyThatWasTornOrDeletedIsFetchedWhole) {
    const std::string url = server.url("/a");
    server.on("/a", answering(answer(calendarText("Team"), "ETag: \"1\"\r\n")));
    ASSERT_EQ(refresh(url).status, 0);
    fs::resize_file(cache().calendarFile(url), 10);
    ASSERT_EQ(refresh(url).status, 0);
    EXPECT_EQ(copy(url), calendarText("Team"));
    fs::remove(cache().calendarFile(url));
    ASSERT_EQ(refresh(url).status, 0);
    EXPECT_EQ(copy(url), calendarText("Team"));
    for (const Request& request : server.requests()) {
        EXPECT_EQ(request.headers.count("if-none-match"), 0U);
    }
}

TEST_F(RefreshProgramTest, WhatIsNoCalendarIsRefused) {
    EXPECT_EQ(errorOf(answering(answer("<html>Sign in</html>"))),
              "the server sends a web page instead of a calendar");
    EXPECT_EQ(errorOf(answering(answer("hello"))), "what the server sends is no calendar");
    EXPECT_EQ(errorOf(answering(answer(""))), "the server sends nothing");
    const std::string chunk = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                              "11\r\nBEGIN:VCALENDAR\r\n\r\n";
    const char* const breaksOff = "the calendar breaks off before its end";
    EXPECT_EQ(errorOf(answering(chunk + "0\r\n\r\n")), breaksOff);
    // Only newer versions of libsoup report that the last chunk is missing.
    EXPECT_THAT(errorOf(answering(chunk)),
                testing::AnyOf(breaksOff, "the server's answer is incomplete"));
    EXPECT_EQ(errorOf(answering(answer("no gzip", "Content-Encoding: gzip\r\n"))),
              "what the server sends is no calendar");
}

TEST_F(RefreshProgramTest, WhatTheServerRefusesIsNamed) {
    EXPECT_EQ(errorOf(answering(answer("", "", "404 Not Found"))),
              "the server has no such calendar (status 404)");
    EXPECT_EQ(errorOf(answering(answer("", "", "500 Oops"))),
              "the server has an error (status 500)");
    EXPECT_EQ(errorOf(redirecting("file:///etc/passwd")),
              "the server redirects to an address that begins with 'file:', which is not "
              "followed");
    EXPECT_EQ(errorOf(redirecting("/a")), "the server redirects more than 5 times");
    EXPECT_EQ(errorOf(answering(
                  answer("", "WWW-Authenticate: Basic realm=\"x\"\r\n", "401 Unauthorized"))),
              "the server asks for a name and a password");
}

TEST_F(RefreshProgramTest, ErrorEndsWithTheNextSuccess) {
    EXPECT_EQ(errorOf(answering(answer("hello"))), "what the server sends is no calendar");
    server.on("/a", answering(answer(calendarText("After"))));
    EXPECT_EQ(refresh(server.url("/a")).status, 0);
    EXPECT_EQ(cache().readState(server.url("/a")).error.english(), "");
    EXPECT_EQ(cache().readState(server.url("/a")).toDo.english(), "");
    EXPECT_EQ(copy(server.url("/a")), calendarText("After"));
}

TEST_F(RefreshProgramTest, TimeIsBoundedHoweverTheServerUsesIt) {
    const auto drip = [](const std::string& head) {
        return [head](const Request&, Connection& connection) {
            bool isOpen = connection.send(head);
            while (isOpen) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                isOpen = connection.send("x");
            }
        };
    };
    const auto stall = [](const std::string& head) {
        return [head](const Request&, Connection& connection) {
            connection.send(head);
            connection.waitForClose();
        };
    };
    const std::string late = "the server takes longer than 1 s";
    EXPECT_EQ(errorOf(drip("HTTP/1.1 200 OK\r\n\r\nBEGIN:VCALENDAR\r\n"), "0.9"), late);
    EXPECT_EQ(errorOf(drip("HTTP/1.1 200 OK\r\nHeader: "), "0.9"), late);
    EXPECT_EQ(errorOf(stall(""), "0.9"), late);
    EXPECT_EQ(errorOf(stall("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n"), "0.9"), late);
}

TEST_F(RefreshProgramTest, EndlessAnswersAreBounded) {
    const auto flood = [](const std::string& head, const std::string& line) {
        return [head, line](const Request&, Connection& connection) {
            connection.send(head);
            std::string piece;
            while (piece.size() < 1 << 16) {
                piece += line;
            }
            while (connection.send(piece)) {
            }
        };
    };
    EXPECT_EQ(errorOf(flood("HTTP/1.1 200 OK\r\n\r\nBEGIN:VCALENDAR\r\n", "X-A:b\r\n")),
              "the calendar is larger than 64 MB");
    EXPECT_NE(errorOf(flood("HTTP/1.1 200 OK\r\n", "X-A: b\r\n"), "2"), "");
    EXPECT_NE(errorOf(flood("HTTP/1.1 200 OK\r\nX-A: ", "bbbbbb"), "2"), "");
}

TEST_F(RefreshProgramTest, OneHostileServerDoesNotDisturbTheOthers) {
    std::string input = server.url("/stalls") + "\n";
    server.on("/stalls", [](const Request&, Connection& connection) { connection.waitForClose(); });
    std::vector<std::string> urls;
    for (int i = 0; i < 8; ++i) {
        const std::string name = "/" + std::to_string(i);
        server.on(name, answering(answer(calendarText(name))));
        urls.push_back(server.url(name));
        input += urls.back() + "\n";
    }
    EXPECT_EQ(refresh(input, {"--timeout", "5"}).status, 1);
    for (const std::string& url : urls) {
        EXPECT_TRUE(cache().hasCopy(url));
        EXPECT_EQ(cache().readState(url).error.english(), "");
    }
    EXPECT_EQ(cache().readState(server.url("/stalls")).error.english(),
              "the server takes longer than 5 s");
}

TEST_F(RefreshProgramTest, TwoAtOnceAskTheServerOnce) {
    const std::string url = server.url("/a");
    server.on("/a", [](const Request&, Connection& connection) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        connection.send(answer(calendarText("Team")));
    });
    m_standardInput = write("input", url).string();
    std::vector<std::thread> threads;
    std::vector<int> statuses{-1, -1};
    for (int& status : statuses) {
        threads.emplace_back([&] { status = runProgram(QUORVEL_REFRESH_PROGRAM, {}).status; });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(statuses, (std::vector<int>{0, 0}));
    EXPECT_EQ(server.requests().size(), 1U);
    EXPECT_EQ(copy(url), calendarText("Team"));
}

TEST_F(RefreshProgramTest, CacheThatCannotBeWrittenIsNamed) {
    write("home/.cache", "a file");
    const RunResult result = refresh(server.url("/a"));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, "quorvel: the folder '" + cache().folder() +
                                 "' cannot be written (Not a directory)\n");
    EXPECT_EQ(server.connections(), 0);
}

TEST_F(RefreshProgramTest, CacheMayBeElsewhere) {
    const std::string url = server.url("/a");
    server.on("/a", answering(answer(calendarText("Team"))));
    EXPECT_EQ(refresh(url, {"--cache", path("elsewhere").string()}).status, 0);
    EXPECT_TRUE(freedesktop::SubscriptionCache(path("elsewhere").string()).hasCopy(url));
    EXPECT_FALSE(cache().hasCopy(url));
}

TEST_F(RefreshProgramTest, WrongUsageIsNamedWithoutTheAddress) {
    const RunResult withPassword = refresh("https://me:geheim@127.0.0.1/geheim\n");
    EXPECT_EQ(withPassword.status, 2);
    EXPECT_EQ(withPassword.errors.find("geheim"), std::string::npos);
    EXPECT_EQ(refresh("/etc/passwd\n").status, 2);
    EXPECT_EQ(refresh("", {"--timeout", "0"}).status, 2);
    EXPECT_EQ(refresh("", {"--unknown"}).status, 2);
    EXPECT_EQ(refresh("", {server.url("/a")}).status, 2) << "addresses are no arguments";
    EXPECT_EQ(refresh("", {"--store-password"}).status, 2);
    EXPECT_EQ(refresh("").status, 0);
    EXPECT_TRUE(refresh("", {"--help"}).output.starts_with("Usage: quorvel-refresh "));
    EXPECT_TRUE(refresh("", {"--version"}).output.starts_with("quorvel-refresh 0."));
}

} // namespace
} // namespace quorvel::app
