/*
 * Tests how AppModel loads keys, the user object and groups, accepts pasted keys, and creates
 * keys, all against a scripted StandInService. Each test logs in through the fixture and may
 * script one-off replies for a method and path. It then drives a model coroutine to completion
 * with awaitTask and checks both the model's state and the requests the service recorded. The
 * table-driven tests use SCOPED_TRACE so a failure names its case. Because the model and service
 * carry over between iterations unless makeModel is called, each loop first resets the state it
 * checks.
 */
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include "account/service/APIError.h"
#include "engine/catalogue/Settings.h"
#include "tests/account/model/StandInModelTest.h"

namespace {

using Reply = StandInService::Reply;

// requestsTo matches these paths with the query string ignored: the keys request is recorded as
// keysPath plus page parameters yet is still found by keysPath.
const QString keysPath = QStringLiteral("/api/v1/keys");
const QString mePath = QStringLiteral("/api/v1/auth/me");
const QString groupsPath = QStringLiteral("/api/v1/groups/available");

// A top-level array stays an array and anything else becomes an object, so a malformed literal
// does not fail the test: it turns into an empty object and is checked as one.
QJsonValue json(const char *text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// Reduces keys to their names so a comparison checks both which keys remain and their order.
QStringList names(const QList<APIKey> &keys)
{
    QStringList list;
    for (const APIKey &key : keys)
        list.append(key.name);
    return list;
}

// The keys path also gets the GET that reloads the list after a creation, so only POSTs are kept
// to count creation attempts.
QList<StandInService::Request> postsTo(const StandInService &service, const QString &path)
{
    QList<StandInService::Request> posts;
    for (const auto &request : service.requestsTo(path)) {
        if (request.method == "POST")
            posts.append(request);
    }
    return posts;
}

// Seeded before each case so a list that was replaced or emptied can be told apart from one the
// load left untouched.
APIKey oldKey()
{
    return APIKey(1, QStringLiteral("qx-old-key-0000000000"), QStringLiteral("old"),
                  QStringLiteral("g"), QStringLiteral("openai"));
}

class AppModelKeysTest : public StandInModelTest
{};

struct KeyReplyCase
{
    const char *name;
    Reply reply;
    // Names of the keys the model should hold after the load, in order.
    QStringList expected;
};

// Every shape of the key list reply: anything but a list of key objects
// empties the list; one key object that does not decode is left out.
TEST_F(AppModelKeysTest, KeyReplyShapes)
{
    const std::vector<KeyReplyCase> cases{
        {"two keys in order",
         Reply::success(json(R"({"items":[{"id":1,"key":"qx-a","name":"a"},
                                           {"id":2,"key":"qx-b","name":"b"}]})")),
         {QStringLiteral("a"), QStringLiteral("b")}},
        {"undecodable item skipped",
         Reply::success(json(R"({"items":[{"id":1,"key":"qx-a","name":"a"},{"id":"2","key":"x"},
                                           {"key":"qx-c"},{"id":4,"key":"qx-d","name":"d"}]})")),
         {QStringLiteral("a"), QStringLiteral("d")}},
        {"no items", Reply::success(json(R"({"total":3})")), {}},
        {"items not an array", Reply::success(json(R"({"items":{"id":1,"key":"qx-a"}})")), {}},
        {"one item not an object",
         Reply::success(json(R"({"items":[{"id":1,"key":"qx-a","name":"a"},7]})")),
         {}},
        {"data an array", Reply::success(json(R"([{"id":1,"key":"qx-a"}])")), {}},
        {"data null", Reply::success(QJsonValue::Null), {}},
        {"data a text", Reply::success(QStringLiteral("items")), {}},
    };
    logIn();
    for (const KeyReplyCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Reseeded every iteration so that an empty expectation proves the load cleared the list,
        // not that it was already empty.
        model->setKeys({oldKey()});
        service.script("GET", keysPath, c.reply, 1);
        awaitTask(model->loadKeys());
        // Worked example: items a, {"id":"2"}, {"key":"qx-c"} and d give [a, d], because a bad
        // object is skipped. A single non-object element such as 7 empties the whole list instead.
        EXPECT_EQ(names(model->keys()), c.expected);
        EXPECT_FALSE(model->loadingKeys());
        // None of these shapes is treated as an error, so no banner appears.
        EXPECT_FALSE(model->banner());
    }
}

// The account has 150 keys; one page of 100 is asked for and shown.
TEST_F(AppModelKeysTest, OnlyTheFirstHundredKeys)
{
    // All 150 keys are added in group 2, so only the page size limits what is returned.
    for (int i = 0; i < 150; ++i)
        service.addKey(QStringLiteral("k%1").arg(i), 2);
    logIn();
    awaitTask(model->loadKeys());
    ASSERT_EQ(model->keys().size(), 100);
    EXPECT_EQ(model->keys().first().name, QStringLiteral("k0"));
    EXPECT_EQ(model->keys().last().name, QStringLiteral("k99"));
    // The model asks for page 1 of 100 and does not follow up with page 2, which is why k100 to
    // k149 never appear.
    EXPECT_EQ(service.requestsTo(keysPath).first().path,
              QStringLiteral("/api/v1/keys?page=1&page_size=100"));
    EXPECT_EQ(model->balance(), 12.5);
    EXPECT_EQ(model->userJSON()->value(QStringLiteral("email")).toString(),
              service.account().email);
}

struct UserReplyCase
{
    const char *name;
    Reply reply;
    // nullopt means the balance was cleared, and 99.0 means the earlier value was kept.
    std::optional<double> balance;
    // Whether the email afterwards is the one from this case's reply.
    bool userReplaced;
};

// The user object replaces balance and user object whole; anything else, or a
// failed request, keeps those of the last good answer.
TEST_F(AppModelKeysTest, UserReplyShapes)
{
    const std::vector<UserReplyCase> cases{
        {"number balance", Reply::success(json(R"({"email":"n@x","balance":3.25})")), 3.25, true},
        {"no balance", Reply::success(json(R"({"email":"n@x"})")), std::nullopt, true},
        {"text balance", Reply::success(json(R"({"email":"n@x","balance":"3.25"})")), std::nullopt,
         true},
        {"boolean balance", Reply::success(json(R"({"email":"n@x","balance":true})")), std::nullopt,
         true},
        {"reply an array", Reply::success(json(R"([{"balance":1}])")), 99.0, false},
        {"reply null", Reply::success(QJsonValue::Null), 99.0, false},
        {"request failed", Reply::failure(500, 500, QStringLiteral("boom")), 99.0, false},
        {"not JSON", Reply::raw(502, "<html>bad gateway</html>"), 99.0, false},
    };
    logIn();
    const QJsonObject previous{{QStringLiteral("email"), QStringLiteral("before@x")},
                               {QStringLiteral("balance"), 99}};
    for (const UserReplyCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case first loads a known good user with balance 99 and email before@x, so a kept
        // value can be recognised.
        service.script("GET", mePath, Reply::success(previous), 1);
        awaitTask(model->loadKeys());
        service.script("GET", mePath, c.reply, 1);
        awaitTask(model->loadKeys());
        // For example, a text balance of "3.25" is not taken as a number, so the balance becomes
        // empty even though the user object itself is replaced.
        EXPECT_EQ(model->balance(), c.balance);
        ASSERT_TRUE(model->userJSON());
        EXPECT_EQ(model->userJSON()->value(QStringLiteral("email")).toString(),
                  c.userReplaced ? QStringLiteral("n@x") : QStringLiteral("before@x"));
        EXPECT_FALSE(model->loadingKeys());
        EXPECT_FALSE(model->banner());
    }
}

struct KeyFailureCase
{
    const char *name;
    // Sets up the failure on the service before the load runs.
    std::function<void(StandInService &)> arrange;
    QString banner;
    // Whether the failure should end the login.
    bool logsOut = false;
};

// A failed key request shows the error's text alone and keeps what was
// loaded before; the user request is not sent.
TEST_F(AppModelKeysTest, FailedKeyRequest)
{
    const std::vector<KeyFailureCase> cases{
        {"service message",
         [](StandInService &s) {
             s.script("GET", keysPath, Reply::failure(500, 1, QStringLiteral("internal trouble")),
                      1);
         },
         QStringLiteral("internal trouble")},
        {"rate limited",
         [](StandInService &s) { s.script("GET", keysPath, Reply::tooManyRequests(), 1); },
         QStringLiteral("操作太频繁，请稍后再试")},
        {"account disabled", [](StandInService &s) { s.account().disabled = true; },
         QStringLiteral("账号不可用，请联系客服")},
        {"no usable envelope",
         [](StandInService &s) { s.script("GET", keysPath, Reply::raw(502, "bad gateway"), 1); },
         QStringLiteral("服务器返回 HTTP 502")},
        {"login expired and not renewable",
         [](StandInService &s) {
             s.expireAccessTokens();
             s.revokeRefreshTokens();
         },
         QStringLiteral("登录已过期，请重新登录"), true},
    };
    for (const KeyFailureCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Reset because the account-disabled case leaves the flag set, and logIn is repeated
        // because the expired-login case logs the model out.
        service.account().disabled = false;
        logIn();
        model->setKeys({oldKey()});
        model->setBalance(7.0);
        // Cleared so that the banner assertion proves this load set it.
        model->setBanner(std::nullopt);
        c.arrange(service);
        // Cleared after arrange so that the check on mePath sees only requests from this load.
        service.clearRequests();
        awaitTask(model->loadKeys());
        ASSERT_TRUE(model->banner());
        EXPECT_EQ(model->banner()->kind, Banner::Kind::error);
        EXPECT_EQ(model->banner()->text, c.banner);
        // Only a login that cannot be renewed ends it, and the keys with it.
        EXPECT_EQ(model->loggedIn(), !c.logsOut);
        EXPECT_EQ(names(model->keys()),
                  c.logsOut ? QStringList() : QStringList{QStringLiteral("old")});
        EXPECT_EQ(model->balance(), c.logsOut ? std::nullopt : std::optional<double>(7.0));
        EXPECT_FALSE(model->loadingKeys());
        // After a failed key request the user request is skipped in every case.
        EXPECT_TRUE(service.requestsTo(mePath).isEmpty());
    }
}

// Logged out, nothing is asked and nothing changes.
TEST_F(AppModelKeysTest, LoggedOutLoadsNothing)
{
    // No logIn here, so the model is still logged out from the fixture.
    model->setKeys({oldKey()});
    awaitTask(model->loadKeys());
    // Not even the keys request is sent.
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_EQ(model->keys().size(), 1);
    EXPECT_FALSE(model->loadingKeys());
}

// A logout while the keys or the user object are on their way: the answers
// of the ended login bring back neither the keys nor the user object that
// the web pages are given.
TEST_F(AppModelKeysTest, LogoutDuringTheLoad)
{
    using namespace std::chrono_literals;
    const QJsonObject page{
        {QStringLiteral("items"),
         QJsonArray{QJsonObject{{QStringLiteral("id"), 1},
                                {QStringLiteral("key"), QStringLiteral("qx-a")}}}}};
    // Runs twice. On the first pass the keys reply is delayed; on the second only the user reply
    // is delayed, since that one is always 200 ms late.
    for (const QString &slow : {keysPath, mePath}) {
        SCOPED_TRACE(slow.toStdString());
        logIn();
        service.clearRequests();
        service.script("GET", keysPath, Reply::success(page).after(slow == keysPath ? 200ms : 0ms),
                       1);
        service.script("GET", mePath, Reply::success(service.user()).after(200ms), 1);
        QCoro::Task<> load = model->loadKeys();
        EXPECT_TRUE(model->loadingKeys());
        // Logging out only after the slow request has reached the service makes its reply arrive
        // after the logout. Without this wait the logout could come before the request and prove
        // nothing.
        ASSERT_TRUE(waitUntil([&] { return !service.requestsTo(slow).isEmpty(); }));
        model->logout();
        awaitTask(std::move(load));
        // The late replies are dropped instead of filling the logged-out model.
        EXPECT_TRUE(model->keys().isEmpty());
        EXPECT_FALSE(model->userJSON());
        EXPECT_FALSE(model->balance());
        EXPECT_FALSE(model->loadingKeys());
    }
}

struct GroupReplyCase
{
    const char *name;
    Reply reply;
    int expectedCount; // -1: the groups before stay
};

// Only an array of group objects replaces the groups; nothing is shown.
TEST_F(AppModelKeysTest, GroupReplyShapes)
{
    const std::vector<GroupReplyCase> cases{
        {"array of objects", Reply::success(json(R"([{"id":1},{"id":2}])")), 2},
        {"empty array", Reply::success(QJsonArray()), 0},
        {"one element not an object", Reply::success(json(R"([{"id":1},3])")), -1},
        {"an object", Reply::success(json(R"({"id":1})")), -1},
        {"null", Reply::success(QJsonValue::Null), -1},
        {"request failed", Reply::failure(500, 500, QStringLiteral("boom")), -1},
    };
    logIn();
    for (const GroupReplyCase &c : cases) {
        SCOPED_TRACE(c.name);
        awaitTask(model->loadGroups());
        ASSERT_EQ(model->groups().size(), 8);
        service.script("GET", groupsPath, c.reply, 1);
        awaitTask(model->loadGroups());
        EXPECT_EQ(model->groups().size(), c.expectedCount < 0 ? 8 : c.expectedCount);
        // Group replies never set a banner, even when the request fails.
        EXPECT_FALSE(model->banner());
    }
}

// A tool's groups are those whose text platform is one of the tool's.
TEST_F(AppModelKeysTest, GroupsForATool)
{
    // Group 3 has no platform, 4 has a number as platform, and 6 differs only in capitals. None of
    // them matches a tool, and the shown results make 6 a miss, so the comparison is
    // case-sensitive.
    service.groups() = json(R"([{"id":1,"platform":"anthropic"},{"id":2,"platform":"openai"},
                                {"id":3},{"id":4,"platform":7},{"id":5,"platform":"anthropic"},
                                {"id":6,"platform":"Anthropic"}])")
                           .toArray();
    logIn();
    awaitTask(model->loadGroups());
    auto ids = [](const QJsonArray &groups) {
        QList<int> list;
        for (const QJsonValue &group : groups)
            list.append(group[QStringLiteral("id")].toInt());
        return list;
    };
    EXPECT_EQ(ids(model->groups(Tool::claudeDesktop)), (QList<int>{1, 5}));
    EXPECT_EQ(ids(model->groups(Tool::codex)), (QList<int>{2}));
    EXPECT_EQ(ids(model->groups(Tool::geminiCli)), (QList<int>{}));
    // Without a tool, every group is returned in the service's order, including those without a
    // usable platform.
    EXPECT_EQ(ids(model->groups(std::nullopt)), (QList<int>{1, 2, 3, 4, 5, 6}));
}

struct PasteCase
{
    const char *name;
    QString text;
    // The key expected back, with surrounding blanks removed, or nullopt if the paste is rejected.
    std::optional<QString> accepted;
};

// Only the service's key form is accepted: the prefix and 20 characters,
// blanks around it not counted.
TEST_F(AppModelKeysTest, PastedKeyForm)
{
    // The names assume keyPrefix() is three characters long, so twenty is 20 characters in all and
    // nineteen is 19.
    const QString twenty = keyPrefix() + QString(17, u'a');
    const QString nineteen = keyPrefix() + QString(16, u'a');
    // Twenty is a minimum, not an exact length: the padded twenty plus 'b' is accepted as 21
    // characters once the blanks are trimmed. The emoji case has 17 + 8 = 25 code units but only
    // 19 user-perceived characters, and it is rejected.
    const std::vector<PasteCase> cases{
        {"20 characters", twenty, twenty},
        {"19 characters", nineteen, std::nullopt},
        {"19 characters and blanks", QStringLiteral("  ") + nineteen + QStringLiteral("\n"),
         std::nullopt},
        {"blanks and line breaks around",
         QStringLiteral(" \t\n") + twenty + QStringLiteral("b\r\n "), twenty + u'b'},
        {"no prefix", QStringLiteral("sk-") + QString(30, u'a'), std::nullopt},
        {"prefix in capitals", keyPrefix().toUpper() + QString(30, u'a'), std::nullopt},
        {"prefix later in the text", QStringLiteral("key ") + keyPrefix() + QString(30, u'a'),
         std::nullopt},
        // Two user-perceived characters of four code units each: 19 in all.
        {"characters, not code units",
         keyPrefix() + QString(14, u'a') + QStringLiteral("👍🏽👍🏽"), std::nullopt},
        {"empty", QString(), std::nullopt},
    };
    for (const PasteCase &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = model->pastedKeys().size();
        const auto key = model->addPasted(c.text);
        ASSERT_EQ(key.has_value(), c.accepted.has_value());
        if (key) {
            EXPECT_EQ(key->key, *c.accepted);
        } else {
            // A rejected paste leaves the pasted list as it was.
            EXPECT_EQ(model->pastedKeys().size(), before);
        }
    }
}

// Pasted keys get -1, -2, ... in pasting order; the same key twice is one
// entry; they live apart from the account keys.
TEST_F(AppModelKeysTest, PastedKeysAreNumberedAndKeptOnce)
{
    const QString first = keyPrefix() + QString(20, u'1');
    const QString second = keyPrefix() + QString(20, u'2');
    // The first paste gets id -1, groupID 0, the fixed name and group label, an empty platform and
    // status active.
    const APIKey one = *model->addPasted(first);
    EXPECT_EQ(one, APIKey(-1, first, QStringLiteral("手动粘贴的密钥"), QStringLiteral("未知分组"),
                          QString(), 1, 0, 0, QStringLiteral("active")));
    EXPECT_EQ(one.groupID, 0);
    // The leading blank is trimmed, so this is the same key: the existing entry is returned and no
    // new id is used.
    EXPECT_EQ(*model->addPasted(QStringLiteral(" ") + first), one);
    // The next distinct key takes the next negative id.
    EXPECT_EQ(model->addPasted(second)->id, -2);
    EXPECT_EQ(model->pastedKeys().size(), 2);

    logIn();
    service.addKey(QStringLiteral("account"), 2);
    awaitTask(model->loadKeys());
    // Loading account keys replaces only those keys; the two pasted keys are kept alongside them.
    EXPECT_EQ(model->keys().size(), 1);
    EXPECT_EQ(model->pastedKeys().size(), 2);
}

struct QuickCreateCase
{
    const char *name;
    std::optional<Reply> groupsReply; // nothing: the request fails
    Tool tool;
    AppModel::QuickCreate result;
    // nullopt means no creation POST is sent at all.
    std::optional<QString> createdName; // the name sent to POST /keys
    QString banner;
};

// The one-step key creation for a tool, by the groups the account may use.
TEST_F(AppModelKeysTest, QuickCreate)
{
    using QC = AppModel::QuickCreate;
    // The name sent is the group's name when present, even an empty one, and otherwise the tool's
    // title. A text id such as "2" is not usable, so the user must choose. Group 77 makes the
    // service refuse, and its message follows the failure prefix.
    const std::vector<QuickCreateCase> cases{
        {"one group with a name",
         Reply::success(json(R"([{"id":2,"name":"Codex 组","platform":"openai"},
                                 {"id":1,"name":"C","platform":"anthropic"}])")),
         Tool::codex, QC::created, QStringLiteral("Codex 组"),
         QStringLiteral("密钥「Codex 组」已创建")},
        {"one group with an empty name",
         Reply::success(json(R"([{"id":2,"name":"","platform":"openai"}])")), Tool::codex,
         QC::created, QString(), QStringLiteral("密钥「」已创建")},
        {"one group without a name", Reply::success(json(R"([{"id":2,"platform":"openai"}])")),
         Tool::codex, QC::created, Tools::title(Tool::codex),
         QStringLiteral("密钥「") + Tools::title(Tool::codex) + QStringLiteral("」已创建")},
        {"one group with a text id",
         Reply::success(json(R"([{"id":"2","name":"x","platform":"openai"}])")), Tool::codex,
         QC::needsChoice, std::nullopt, QString()},
        {"none for the tool while others exist",
         Reply::success(json(R"([{"id":1,"name":"C","platform":"anthropic"}])")), Tool::codex,
         QC::failed, std::nullopt,
         QStringLiteral("qorvex 暂时没有 ") + Tools::title(Tool::codex) +
             QStringLiteral(" 能用的分组。")},
        {"several groups",
         Reply::success(
             json(R"([{"id":1,"platform":"anthropic"},{"id":9,"platform":"anthropic"}])")),
         Tool::claudeCode, QC::needsChoice, std::nullopt, QString()},
        {"groups request failed, none known", std::nullopt, Tool::codex, QC::needsChoice,
         std::nullopt, QString()},
        {"groups not a list of objects, none known", Reply::success(json(R"({"items":[]})")),
         Tool::codex, QC::needsChoice, std::nullopt, QString()},
        {"creation refused",
         Reply::success(json(R"([{"id":77,"name":"gone","platform":"openai"}])")), Tool::codex,
         QC::failed, QStringLiteral("gone"), QStringLiteral("创建失败：Group not found")},
    };
    for (const QuickCreateCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh model, so groups loaded in an earlier case cannot decide this one.
        makeModel(); // no groups known yet
        logIn();
        // The service's key list is emptied so that a successful creation leaves exactly one key
        // in the model.
        service.keys().clear();
        service.clearRequests();
        service.script("GET", groupsPath,
                       c.groupsReply.value_or(Reply::failure(500, 500, QStringLiteral("down"))), 1);
        EXPECT_EQ(awaitTask(model->quickCreateKey(c.tool)), c.result);
        const auto posts = postsTo(service, keysPath);
        ASSERT_EQ(posts.size(), c.createdName ? 1 : 0);
        if (c.createdName) {
            EXPECT_EQ(posts.first().json().value(QStringLiteral("name")).toString(),
                      *c.createdName);
            // The group id is sent as a JSON number, never as text.
            EXPECT_TRUE(posts.first().json().value(QStringLiteral("group_id")).isDouble());
        }
        EXPECT_EQ(bannerText(), c.banner);
        if (c.result == QC::created) {
            EXPECT_EQ(model->keys().size(), 1);
        }
    }
}

// A created key is loaded at once and announced; a refused one is reported.
TEST_F(AppModelKeysTest, CreateKey)
{
    logIn();
    // The key is read back from the list after creation, so its platform comes from the service's
    // group 2 and not from the request.
    EXPECT_TRUE(awaitTask(model->createKey(QStringLiteral("work"), 2)));
    const QJsonObject body = postsTo(service, keysPath).first().json();
    EXPECT_EQ(body, (QJsonObject{{QStringLiteral("name"), QStringLiteral("work")},
                                 {QStringLiteral("group_id"), 2}}));
    ASSERT_EQ(names(model->keys()), QStringList{QStringLiteral("work")});
    EXPECT_EQ(model->keys().first().platform, QStringLiteral("openai"));
    EXPECT_EQ(model->banner()->kind, Banner::Kind::ok);
    EXPECT_EQ(bannerText(), QStringLiteral("密钥「work」已创建"));

    // A refused creation reports the rate-limit text after the failure prefix and leaves the list
    // as it was.
    service.script("POST", keysPath, Reply::tooManyRequests(), 1);
    EXPECT_FALSE(awaitTask(model->createKey(QStringLiteral("more"), 2)));
    EXPECT_EQ(model->banner()->kind, Banner::Kind::error);
    EXPECT_EQ(bannerText(), QStringLiteral("创建失败：操作太频繁，请稍后再试"));
    EXPECT_EQ(model->keys().size(), 1);
}

struct LostCreationCase
{
    const char *name;
    // Whether the service performs the creation even though the model never gets the reply.
    bool serviceMadeIt;
    // Whether the model read the key list before creating.
    bool keysKnownBefore;
    bool created;
};

// The reply to a creation is lost: the list is read again, and a new key of
// that name and group there means the creation is done. A key of that name
// the account had before, or a list not read before, proves nothing.
TEST_F(AppModelKeysTest, CreationWhoseReplyIsLost)
{
    const std::vector<LostCreationCase> cases{
        {"made, reply lost", true, true, true},
        {"not made", false, true, false},
        {"made, but the keys were never read before", true, false, false},
    };
    for (const LostCreationCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Scripts are cleared so that a dropped or reset POST from the previous case does not
        // carry over.
        service.keys().clear();
        service.clearScripts();
        makeModel();
        logIn();
        // A key named "work" already exists, so only a list read before creation lets a second
        // "work" afterwards count as new.
        service.addKey(QStringLiteral("work"), 2);
        if (c.keysKnownBefore)
            awaitTask(model->loadKeys());
        // dropReplies lets the service do the work but loses the reply, while a reset fails the
        // request without creating anything.
        if (c.serviceMadeIt)
            service.dropReplies("POST", keysPath);
        else
            service.script("POST", keysPath, Reply::reset());
        service.clearRequests();

        EXPECT_EQ(awaitTask(model->createKey(QStringLiteral("work"), 2)), c.created);
        // Made once: the request is never sent again after its work was done.
        EXPECT_EQ(service.keys().size(), c.serviceMadeIt ? 2 : 1);
        // There is exactly one POST, so the creation is never retried.
        EXPECT_EQ(postsTo(service, keysPath).size(), 1);
        // The list is read again after every creation attempt, whether it succeeded or failed.
        EXPECT_TRUE(model->keysLoaded());
        EXPECT_EQ(model->keys().size(), service.keys().size());
        EXPECT_EQ(bannerText(), c.created
                                    ? QStringLiteral("密钥「work」已创建")
                                    : QStringLiteral("创建失败：网络连接失败：连接在回复前断开"));
    }
}

} // namespace
