#include "windows/relay/relay_options.h"

#include <gmock/gmock.h>

namespace velmor::relay {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct GoodCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string application;
    std::string topic;
    std::vector<std::string> advised;
    std::string broker;
    std::string logFile;
};

class GoodRelayCommandLineTest : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodRelayCommandLineTest, Reads) {
    const RelayCommandLine parsed = parseRelayCommandLine(GetParam().arguments);
    ASSERT_TRUE(std::holds_alternative<RelayOptions>(parsed));
    const auto& options = std::get<RelayOptions>(parsed);
    EXPECT_EQ(options.application, GetParam().application);
    EXPECT_EQ(options.topic, GetParam().topic);
    EXPECT_EQ(options.advised, GetParam().advised);
    EXPECT_EQ(describeBrokerUrl(options.broker), GetParam().broker);
    EXPECT_EQ(options.logFile, GetParam().logFile);
}

const std::vector<std::string> DefaultItems{"DDECommandAcknowledge", "DDEMessage"};

INSTANTIATE_TEST_SUITE_P(
    , GoodRelayCommandLineTest,
    ::testing::Values(
        GoodCase{"Defaults", {"mqtt://broker"}, "HOMEVIS", "DDE", DefaultItems, "mqtt://broker:1883", ""},
        GoodCase{"Everything",
                 {"--app", "HV2", "--topic=Main", "--advise", "A,B", "--log", "C:\\relay log.txt",
                  "mqtt://ann:pw@10.0.0.2:1884"},
                 "HV2",
                 "Main",
                 {"A", "B"},
                 "mqtt://ann@10.0.0.2:1884",
                 "C:\\relay log.txt"},
        GoodCase{"UrlFirst",
                 {"mqtt://[::1]", "--advise=DDEMessage"},
                 "HOMEVIS",
                 "DDE",
                 {"DDEMessage"},
                 "mqtt://[::1]:1883",
                 ""}),
    [](const ::testing::TestParamInfo<GoodCase>& test) { return test.param.name; });

struct BadCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* why;
};

class BadRelayCommandLineTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadRelayCommandLineTest, SaysWhyAndNeverThePassword) {
    const RelayCommandLine parsed = parseRelayCommandLine(GetParam().arguments);
    ASSERT_TRUE(std::holds_alternative<RelayUsageProblem>(parsed));
    const std::string& text = std::get<RelayUsageProblem>(parsed).text;
    EXPECT_THAT(text, HasSubstr(GetParam().why));
    EXPECT_THAT(text, Not(HasSubstr("hunter2")));
}

INSTANTIATE_TEST_SUITE_P(
    , BadRelayCommandLineTest,
    ::testing::Values(
        BadCase{"NoUrl", {"--app", "HOMEVIS"}, "BROKER_URL is missing"},
        BadCase{"TwoUrls", {"mqtt://a", "mqtt://b"}, "only one BROKER_URL"},
        // The shared parser's own words, naming the argument instead of Velmor's variable.
        BadCase{
            "BadUrl", {"mqtt://ann:hunter2@:1883"}, "BROKER_URL names no MQTT broker: the host is missing"},
        BadCase{"Tls", {"mqtts://ann:hunter2@broker"}, "built without TLS"},
        BadCase{"UnknownOption", {"--port", "1", "mqtt://a"}, "unknown option --port"},
        BadCase{"NoValue", {"mqtt://a", "--log"}, "--log needs a value"},
        BadCase{"WildcardItem", {"--advise", "DDEMessage,#", "mqtt://a"}, "--advise takes item names"},
        BadCase{"EmptyItem", {"--advise", "DDEMessage,", "mqtt://a"}, "--advise takes item names"},
        BadCase{"SlashInTopic", {"--topic", "D/E", "mqtt://a"}, "--topic takes a name"}),
    [](const ::testing::TestParamInfo<BadCase>& test) { return test.param.name; });

TEST(RelayHelpTest, NamesEveryOption) {
    const RelayCommandLine parsed = parseRelayCommandLine({"mqtt://a", "--help"});
    ASSERT_TRUE(std::holds_alternative<RelayHelp>(parsed));
    for (const char* option : {"--app", "--topic", "--advise", "--log", "BROKER_URL"})
        EXPECT_THAT(std::get<RelayHelp>(parsed).text, HasSubstr(option));
}

} // namespace
} // namespace velmor::relay
