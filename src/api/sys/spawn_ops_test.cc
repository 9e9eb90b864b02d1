/*
 * Tests the spawn ops by running real programs through op_spawn_sync, each on its own private
 * loop. One test checks how read_spawn_args builds argv and the environment, two check the
 * collected status, signal and output of finished children, and one checks the error raised when a
 * child fails to start. The tests need a POSIX system with /bin/sh and common tools such as cat,
 * printf, yes and head.
 */
#include "api/sys/spawn_ops.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

namespace zelk::api::sys {
namespace {

// A fresh OpState per call, since op_spawn_sync keeps no state between calls.
OpResult spawn_sync(std::vector<OpValue> args) {
  // The runtime ignores SIGPIPE; so does this test, for children that leave input unread.
  signal(SIGPIPE, SIG_IGN);
  OpState state;
  return op_spawn_sync(state, args);
}

// Reads a stdout or stderr entry of the result, which is bytes, as text.
std::string text(const OpValue& v) { return std::string(v.bytes().begin(), v.bytes().end()); }

// Options that select the shell, so argv becomes /bin/sh -c followed by the joined command.
JsonObject shell() { return JsonObject{{"shell", Json(true)}}; }

// The cases trace argv building. Json(3) is not a string, so it is dumped to "3". The shell string
// "/bin/bash" still runs /bin/sh. "not a list" is ignored as an args list. shell 1 is neither a
// bool nor a string, so "x" is started directly.
TEST(SpawnOps, ReadsArguments) {
  struct Case {
    std::vector<OpValue> args;
    std::vector<std::string> argv;
  };
  const Case cases[] = {
      {{OpValue("ls"), OpValue(JsonArray{Json("-l"), Json(3)})}, {"ls", "-l", "3"}},
      {{OpValue("echo"), OpValue(JsonArray{Json("a b")}), OpValue(shell())}, {"/bin/sh", "-c", "echo a b"}},
      {{OpValue("echo $X"), OpValue("not a list"), OpValue(JsonObject{{"shell", Json("/bin/bash")}})},
       {"/bin/sh", "-c", "echo $X"}},
      {{OpValue("x"), OpValue(), OpValue(JsonObject{{"shell", Json(1)}})}, {"x"}},
  };
  for (const Case& c : cases) {
    auto request = read_spawn_args(c.args);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->argv, c.argv);
  }
  // A file that is not a string fails before anything starts, with a message that names the "file"
  // argument.
  auto bad = read_spawn_args(std::vector<OpValue>{OpValue(5)});
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().props.at("code").as_string(), "ERR_INVALID_ARG_TYPE");
  EXPECT_NE(bad.error().message.find("\"file\""), std::string::npos);

  // B's value 2 is not a string, so only "A=1" reaches the child's environment, which then holds
  // nothing else from the parent.
  auto env = read_spawn_args(std::vector<OpValue>{
      OpValue("x"), OpValue(), OpValue(JsonObject{{"env", Json(JsonObject{{"A", Json("1")}, {"B", Json(2)}})}})});
  ASSERT_TRUE(env && env->env);
  EXPECT_EQ(*env->env, std::vector<std::string>{"A=1"});
}

TEST(SpawnOps, RunsChildren) {
  struct Case {
    std::vector<OpValue> args;
    int status;
    std::string out;
    std::string err;
  };
  // One MiB, more than a pipe holds, so cat blocks on its output unless the parent reads while it
  // writes.
  std::string big(1 << 20, 'x');
  const Case cases[] = {
      {{OpValue("echo out; echo err >&2; exit 7"), OpValue(), OpValue(shell())}, 7, "out\n", "err\n"},
      {{OpValue("printf"), OpValue(JsonArray{Json("%s|"), Json("a b"), Json("$HOME")})}, 0, "a b|$HOME|", ""},
      {{OpValue("cat"), OpValue(), OpValue(), OpValue("typed in")}, 0, "typed in", ""},
      // Input and output of a megabyte each flow at the same time.
      {{OpValue("cat"), OpValue(), OpValue(), OpValue(big)}, 0, big, ""},
      // A child that leaves its input unread still completes.
      {{OpValue("true"), OpValue(), OpValue(), OpValue(big)}, 0, "", ""},
      {{OpValue("pwd"), OpValue(), OpValue(JsonObject{{"cwd", Json("/")}})}, 0, "/\n", ""},
      {{OpValue("echo \"$ONLY-$HOME\""), OpValue(),
        OpValue(JsonObject{{"shell", Json(true)}, {"env", Json(JsonObject{{"ONLY", Json("yes")}})}})},
       0,
       "yes-\n",
       ""},
      // Children start with SIGPIPE at its default, so a pipeline ends quietly.
      {{OpValue("yes | head -n 1"), OpValue(), OpValue(shell())}, 0, "y\n", ""},
  };
  // Every case exits normally, so signal must be null and status numeric.
  for (const Case& c : cases) {
    auto r = spawn_sync(c.args);
    ASSERT_TRUE(r) << r.error().message;
    const auto& list = r->list();
    ASSERT_EQ(list.size(), 3u);
    const JsonObject& head = list[0].json().as_object();
    // The child's real process id.
    ASSERT_TRUE(head.at("pid").is_number());
    EXPECT_GT(head.at("pid").as_double(), 0);
    EXPECT_TRUE(head.at("signal").is_null());
    EXPECT_EQ(head.at("status"), Json(c.status)) << c.args[0].json().as_string();
    EXPECT_EQ(text(list[1]), c.out) << c.args[0].json().as_string();
    EXPECT_EQ(text(list[2]), c.err) << c.args[0].json().as_string();
  }
}

// The shell sends SIGTERM to itself, so the head reports status null and the signal by name.
TEST(SpawnOps, SignalledChild) {
  auto r = spawn_sync({OpValue("kill -TERM $$"), OpValue(), OpValue(shell())});
  ASSERT_TRUE(r);
  const JsonObject& head = r->list()[0].json().as_object();
  EXPECT_TRUE(head.at("status").is_null());
  EXPECT_EQ(head.at("signal"), Json("SIGTERM"));
}

// Each failure surfaces from uv_spawn. /etc/passwd exists but is not executable, giving EACCES. A
// missing cwd gives ENOENT even though the file "true" exists, and the error still names the file.
TEST(SpawnOps, StartFailures) {
  struct Case {
    std::vector<OpValue> args;
    const char* code;
  };
  const Case cases[] = {
      {{OpValue("zelk-no-such-program")}, "ENOENT"},
      {{OpValue("/etc/passwd")}, "EACCES"},
      {{OpValue("true"), OpValue(), OpValue(JsonObject{{"cwd", Json("/no/such/dir")}})}, "ENOENT"},
  };
  for (const Case& c : cases) {
    std::string file = c.args[0].json().as_string();
    auto r = spawn_sync(c.args);
    ASSERT_FALSE(r) << file;
    EXPECT_EQ(r.error().cls, "Error");
    EXPECT_EQ(r.error().message, "spawnSync " + file + " " + c.code);
    EXPECT_EQ(r.error().props.at("code"), Json(c.code));
    EXPECT_EQ(r.error().props.at("syscall"), Json("spawnSync " + file));
    EXPECT_EQ(r.error().props.at("path"), Json(file));
    EXPECT_EQ(r.error().props.at("spawnargs"), Json(JsonArray{}));
  }
}

}  // namespace
}  // namespace zelk::api::sys
