#include "gui/widgets/ConstantLanguagePhrases.h"

#include "support/EngineFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::wstring>;

const ConstantLanguagePhrases& table() {
    static const ConstantLanguagePhrases phrases{
        {L"Mail::COUNT", L"Hello %s, you have %s messages"},
        {L"Mail::END", L"to %s"},
        {L"Mail::START", L"%s first"},
        {L"Mail::NONE", L"plain"},
        {L"Mail::EMPTY", L""},
        {L"Mail::PERCENT", L"100%"},
        {L"Mail::DOUBLE", L"50%% off"},
        {L"Mail::OTHER", L"%d%"},
        {L"Mail::DUP", L"first"},
        {L"Mail::DUP", L"second"},
    };
    return phrases;
}

struct LookupCase {
    const wchar_t* key;
    Args args;
    const wchar_t* full;   // with arguments
    const wchar_t* first;  // without arguments
};

class PhraseLookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(PhraseLookupTest, FillsThePlacesInOrder) {
    const LookupCase& c = GetParam();
    EXPECT_EQ(table().getPhrase(c.key, c.args, nullptr), c.full);
    EXPECT_EQ(table().getPhrase(c.key, nullptr), c.first);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhraseLookupTest,
    ::testing::Values(LookupCase{L"Mail::COUNT", {L"Ann", L"3"}, L"Hello Ann, you have 3 messages", L"Hello "},
                      LookupCase{L"Mail::COUNT", {}, L"Hello , you have  messages", L"Hello "},
                      LookupCase{L"Mail::COUNT", {L"Ann"}, L"Hello Ann, you have  messages", L"Hello "},
                      // One argument more than places goes behind the last piece; further ones are dropped.
                      LookupCase{L"Mail::COUNT", {L"A", L"B", L"C", L"D"}, L"Hello A, you have B messagesC",
                                 L"Hello "},
                      LookupCase{L"Mail::END", {L"Bob"}, L"to Bob", L"to "},
                      LookupCase{L"Mail::START", {L"Me"}, L"Me first", L""},
                      LookupCase{L"Mail::NONE", {L"x"}, L"plainx", L"plain"},
                      LookupCase{L"Mail::EMPTY", {}, L"", L""},
                      LookupCase{L"Mail::PERCENT", {}, L"100%", L"100%"},
                      LookupCase{L"Mail::DOUBLE", {}, L"50% off", L"50% off"},
                      LookupCase{L"Mail::OTHER", {}, L"d%", L"d%"},
                      LookupCase{L"Mail::DUP", {}, L"second", L"second"}));

TEST(ConstantLanguagePhrases, FallsBackToTheOtherTableThenToTheKey) {
    const ConstantLanguagePhrases language{{L"A::ONE", L"eins %s"}};
    const ConstantLanguagePhrases builtIn{{L"A::ONE", L"one %s"}, {L"A::TWO", L"two %s"}};
    EXPECT_EQ(language.getPhrase(L"A::ONE", {L"x"}, &builtIn), L"eins x");
    EXPECT_EQ(language.getPhrase(L"A::TWO", {L"x"}, &builtIn), L"two x");
    EXPECT_EQ(language.getPhrase(L"A::TWO", &builtIn), L"two ");
    EXPECT_EQ(language.getPhrase(L"A::THREE", {L"x"}, &builtIn), L"A::THREE");
    const std::wstring key = L"A::THREE";
    EXPECT_EQ(&language.getPhrase(key, &builtIn), &key) << "the last resort is the caller's own key";
    EXPECT_EQ(language.getPhrase(L"a::one", nullptr), L"a::one") << "keys are case-sensitive";
}

class PhraseFileTest : public NullDeviceTest {};

TEST_F(PhraseFileTest, ReadsRecordsInFileOrderAndAMissingFileIsEmpty) {
    TempDir dir;
    const std::string file =
        dir.write("phrases.bla", "A::X,first;\nA::Y,  %s and 10%% \\, more\\nline;\nA::X,later;\n");
    const ConstantLanguagePhrases phrases(device->getFileSystem(), file.c_str());
    EXPECT_EQ(phrases.size(), 2u);
    EXPECT_EQ(phrases.getPhrase(L"A::X", nullptr), L"later");
    EXPECT_EQ(phrases.getPhrase(L"A::Y", {L"me"}, nullptr), L"me and 10% , more\nline");
    const ConstantLanguagePhrases missing(device->getFileSystem(), dir.path("none.bla").c_str());
    EXPECT_EQ(missing.size(), 0u);
    const ConstantLanguagePhrases builtIn{{L"A::X", L"built in"}};
    EXPECT_EQ(missing.getPhrase(L"A::X", &builtIn), L"built in");
}

}  // namespace
