#include "tools/json_check.h"

#include <gtest/gtest.h>

#include <cstring>

// The check stands between the fuzzer and a malformed record, so it must reject what a broken
// formatter would write: NaNs, stray commas, unbalanced brackets, a second line.
TEST(JsonCheck, AcceptsOnlyOneWellFormedObjectLine)
{
    struct Case
    {
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"{\"type\":\"state\",\"a\":[1,-0,2.5e-07,1e+100,null],\"b\":{\"c\":-12}}\n", 1},
        {"{}\n", 1},
        {"{\"a\":[]}\n", 1},
        {"{\"a\":nan}\n", 0},
        {"{\"a\":-inf}\n", 0},
        {"{\"a\":01}\n", 0},
        {"{\"a\":1.}\n", 0},
        {"{\"a\":.5}\n", 0},
        {"{\"a\":1e}\n", 0},
        {"{\"a\":1,}\n", 0},
        {"{\"a\":[1,2}\n", 0},
        {"{\"a\":1}", 0},
        {"{\"a\":1}\n\n", 0},
        {"{\"a\":1}{\"b\":2}\n", 0},
        {"[1]\n", 0},
        {"{\"a\":\"x\ty\"}\n", 0},
        {"{a:1}\n", 0},
        {"{\"a\" :1}\n", 0},
        {"{\"a\":[[[[[[[[[[1]]]]]]]]]]}\n", 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(isJsonRecord(c.text, (int)strlen(c.text)), c.expected) << c.text;
    }
}
