#include "platform/mqtt/broker_url.h"

#include <gmock/gmock.h>

#include <sstream>

namespace velmor::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

BrokerUrl broker(bool tls, const char* host, std::uint16_t port, const char* user = "",
                 const char* password = nullptr) {
    return {tls, host, port, user, password ? password : "", password != nullptr};
}

struct GoodCase {
    const char* value;
    BrokerUrl expected;
};

void PrintTo(const GoodCase& c, std::ostream* out) {
    *out << c.value;
}

class GoodBrokerAddressTest : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodBrokerAddressTest, Reads) {
    const BrokerUrlParse parsed = parseBrokerUrl(GetParam().value, "VELMOR_MQTT");
    ASSERT_TRUE(std::holds_alternative<BrokerUrl>(parsed)) << std::get<BrokerUrlProblem>(parsed).text;
    EXPECT_EQ(std::get<BrokerUrl>(parsed), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    , GoodBrokerAddressTest,
    ::testing::Values(
        GoodCase{"mqtt://broker", broker(false, "broker", 1883)},
        GoodCase{"mqtt://broker.lan:1884", broker(false, "broker.lan", 1884)},
        GoodCase{"mqtt://10.0.0.2:65535/", broker(false, "10.0.0.2", 65535)},
        GoodCase{"MQTT://broker:1", broker(false, "broker", 1)},
        GoodCase{"mqtts://broker", broker(true, "broker", 8883)},
        GoodCase{"mqtts://broker:443", broker(true, "broker", 443)},
        GoodCase{"mqtt://ann@broker", broker(false, "broker", 1883, "ann")},
        GoodCase{"mqtt://ann:s3cret@broker:1884", broker(false, "broker", 1884, "ann", "s3cret")},
        GoodCase{"mqtt://ann:@broker", broker(false, "broker", 1883, "ann", "")},
        GoodCase{"mqtt://ann%40home:p%3Aw%2F%25d@broker",
                 broker(false, "broker", 1883, "ann@home", "p:w/%d")},
        GoodCase{"mqtt://ann:p@ss@broker", broker(false, "broker", 1883, "ann", "p@ss")},
        GoodCase{"mqtt://%C3%B3li:%E2%82%AC@broker",
                 broker(false, "broker", 1883, "\xC3\xB3li", "\xE2\x82\xAC")},
        GoodCase{"mqtt://\xC3\xB3li:\xE2\x82\xAC@broker",
                 broker(false, "broker", 1883, "\xC3\xB3li", "\xE2\x82\xAC")},
        GoodCase{"mqtt://[::1]", broker(false, "::1", 1883)},
        GoodCase{"mqtts://ann:pw@[fe80::1:2]:8884", broker(true, "fe80::1:2", 8884, "ann", "pw")}));

struct BadCase {
    const char* value;
    const char* why;
};

void PrintTo(const BadCase& c, std::ostream* out) {
    *out << c.value;
}

class BadBrokerAddressTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadBrokerAddressTest, IsAProblemNamingTheVariableAndNeverThePassword) {
    const BrokerUrlParse parsed = parseBrokerUrl(GetParam().value, "VELMOR_MQTT");
    ASSERT_TRUE(std::holds_alternative<BrokerUrlProblem>(parsed));
    const std::string text = std::get<BrokerUrlProblem>(parsed).text;
    EXPECT_THAT(text, HasSubstr("VELMOR_MQTT"));
    EXPECT_THAT(text, HasSubstr(GetParam().why));
    EXPECT_THAT(text, Not(HasSubstr("hunter2")));
}

INSTANTIATE_TEST_SUITE_P(
    , BadBrokerAddressTest,
    ::testing::Values(
        BadCase{"", "empty"}, BadCase{"broker:1883", "mqtt://"},
        BadCase{"http://broker", "unknown scheme \"http\""},
        BadCase{"tcp://ann:hunter2@broker", "unknown scheme"}, BadCase{"mqtt://", "host is missing"},
        BadCase{"mqtt://:1883", "host is missing"}, BadCase{"mqtt://ann:hunter2@", "host is missing"},
        BadCase{"mqtt://ann:hunter2@:1883", "host is missing"},
        BadCase{"mqtt://broker:0", "between 1 and 65535"},
        BadCase{"mqtt://broker:65536", "between 1 and 65535"},
        BadCase{"mqtt://broker:99999999999", "between 1 and 65535"}, BadCase{"mqtt://broker:", "port after"},
        BadCase{"mqtt://broker:x1", "not a number"}, BadCase{"mqtt://ann:hunter2", "not a number"},
        BadCase{"mqtt://bro ker", "blank"}, BadCase{" mqtt://broker", "blank"},
        BadCase{"mqtt://ann:hunter2 @broker", "blank"}, BadCase{"mqtt://broker\t", "blank"},
        BadCase{"mqtt://broker\xC2\xA0", "blank"}, BadCase{"mqtt://ann:hunter2\xE3\x80\x80@broker", "blank"},
        BadCase{"mqtt://bro\x7Fker", "control"}, BadCase{"mqtt://broker\xC2\x9B", "control"},
        BadCase{"mqtt://broker/topic", "path"}, BadCase{"mqtt://[::1", "closing"},
        BadCase{"mqtt://[broker]", "not an IPv6"}, BadCase{"mqtt://[::1]x", "only a port"},
        BadCase{"mqtt://@broker", "user name"}, BadCase{"mqtt://ann:hunter2%4@broker", "percent"},
        BadCase{"mqtt://ann:hunter2%FF@broker", "percent"}, BadCase{"mqtt://br*ker", "host name"}));

TEST(BrokerDescriptionTest, NamesSchemeUserHostAndPortButNeverThePassword) {
    const BrokerUrl address = broker(true, "::1", 8884, "ann", "hunter2");
    EXPECT_EQ(describeBrokerUrl(address), "mqtts://ann@[::1]:8884");
    std::ostringstream printed;
    PrintTo(address, &printed);
    EXPECT_THAT(printed.str(), Not(HasSubstr("hunter2")));
}

} // namespace
} // namespace velmor::test
