#include "engine/ui/LineBreak.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every code point is one unit wide, so a case reads as "at most N characters a line".
int CodePoints(std::string_view s) {
    int n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

struct Case {
    const char* what;
    std::string text;
    int width;
    std::vector<std::string> lines;
};

TEST(LineBreakTest, BreaksWhereAPlayerOfChineseGamesExpects) {
    const std::vector<Case> cases = {
        {"empty text", "", 5, {}},
        {"one line that fits exactly", "开始游戏", 4, {"开始游戏"}},
        {"pure Chinese: between any two characters", "游戏进度只保存在您的设备上", 5,
         {"游戏进度只", "保存在您的", "设备上"}},
        {"kana and Hangul break alike", "ゲームを始める게임시작", 4, {"ゲームを", "始める게", "임시작"}},
        {"the long-vowel mark holds to its kana", "アイー", 2, {"ア", "イー"}},
        {"a Latin word stays whole and moves down", "本游戏由Pararm1提供", 8, {"本游戏由", "Pararm1提", "供"}},
        {"a number stays whole", "剩余人数12345人", 6, {"剩余人数", "12345人"}},
        {"spaces break, are dropped at the break, and an exact fit stays", "hello world again", 11, {"hello world", "again"}},
        {"after a hyphen in Latin text", "auto-reload on", 7, {"auto-", "reload", "on"}},
        {"a minus sign is no break", "a -5", 2, {"a", "-5"}},
        {"a word wider than the line breaks by character", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"closing marks never start a line", "你好，世界。", 2, {"你", "好，", "世", "界。"}},
        {"opening marks never end a line", "一二「三四」", 3, {"一二", "「三", "四」"}},
        {"marks around a Latin word hold to it", "版本（OPPO）", 6, {"版本", "（OPPO）"}},
        {"a newline always breaks", "第一行\n\n第二行", 10, {"第一行", "", "第二行"}},
        {"a width of 0 breaks only at newlines", "很长很长的一行\nb", 0, {"很长很长的一行", "b"}},
        {"a paragraph keeps its leading spaces", "  ab cd", 5, {"  ab", "cd"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::BreakLines(c.text, c.width, CodePoints), c.lines) << c.what;
}

TEST(LineBreakTest, NeverCutsACodePointAndKeepsEveryByte) {
    // A byte that is no UTF-8 stands alone; a cut-off sequence at the end is kept.
    EXPECT_EQ(engine::BreakLines("长\xff文字", 1, CodePoints), (std::vector<std::string>{"长", "\xff", "文", "字"}));
    EXPECT_EQ(engine::BreakLines("文\xe5\xad", 1, CodePoints), (std::vector<std::string>{"文", "\xe5\xad"}));
    // A character wider than the line still gets a line of its own.
    const auto wide = engine::BreakLines("文字", 1, [](std::string_view s) { return CodePoints(s) * 3; });
    EXPECT_EQ(wide, (std::vector<std::string>{"文", "字"}));
}

}  // namespace
