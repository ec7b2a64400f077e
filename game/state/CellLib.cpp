/*
 * Supplies the chapter titles and subtitles as ready-made text and turns a location name into
 * chapter and stage numbers. Both tables are filled once during static initialisation, in chapter
 * order, so static initialisers in other source files can't count on them being ready. The number
 * functions share one digit reader that looks at fixed positions and answers 0 for text it can't
 * read.
 */
#include "game/state/CellLib.h"

namespace game {

namespace {

// A title: one character, a line of two characters 10 blanks apart, one character.
std::string Title(const char* top, const char* left, const char* right, const char* bottom) {
    return std::string(top) + "\n" + left + std::string(10, ' ') + right + "\n" + bottom;
}
// A subtitle: two characters 16 blanks apart, an empty line, three characters 11 blanks apart.
std::string Subtitle(const char* a, const char* b, const char* c, const char* d, const char* e) {
    const std::string gap(11, ' ');
    return std::string(a) + std::string(16, ' ') + b + "\n\n" + c + gap + d + gap + e;
}

// The length is checked before the loop, so it can't read past the end. One character that isn't a
// digit makes the whole answer 0.
int DigitsAt(const std::string& text, std::size_t pos, std::size_t count) {
    if (text.size() < pos + count) return 0;
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

const std::array<std::string, CellLib::kChapters> CellLib::stageTitle = {
    "寒\n\n山",
    Title("雷", "鳴", "闇", "淵"),
    Title("黑", "暗", "間", "焰"),
    Title("深", "淵", "寧", "海"),
    Title("月", "竹", "籐", "楹"),
    Title("無", "我", "幻", "境"),
    Title("封", "神", "魂", "結"),
    Title("封", "神", "魂", "解"),
    Title("寒", "凍", "之", "地"),
    Title("熾", "炎", "狂", "沙"),
    Title("地", "裂", "廢", "墟"),
    Title("千", "載", "大", "地"),
};

const std::array<std::string, CellLib::kChapters> CellLib::stageContent = {
    Subtitle("訊", "息", "傳", "播", "者"), Subtitle("時", "間", "傳", "送", "者"),
    Subtitle("萬", "物", "破", "壞", "者"), Subtitle("心", "寧", "鎮", "靜", "者"),
    Subtitle("夜", "竹", "殘", "引", "月"), Subtitle("神", "伏", "浪", "傲", "洲"),
    Subtitle("封", "神", "護", "天", "地"), Subtitle("重", "生", "泯", "宿", "怨"),
    Subtitle("暖", "化", "凍", "寒", "地"), Subtitle("塵", "飛", "水", "枯", "竭"),
    Subtitle("同", "聚", "險", "峻", "處"), Subtitle("九", "霄", "神", "凌", "州"),
};

int CellLib::ChapterOf(const std::string& location) {
    return DigitsAt(location, 8, 2);
}

int CellLib::StageOf(const std::string& location) {
    return DigitsAt(location, 11, 1);
}

// "Chapter 03 2" gives (3 - 1) x 5 + 2 = 12; "Chapter 03" has no stage digit and gives 0. Nothing
// caps the chapter here, so code that indexes a table by it must check the range.
int CellLib::StageNumber(const std::string& location) {
    const int chapter = ChapterOf(location), stage = StageOf(location);
    return chapter > 0 && stage > 0 ? (chapter - 1) * kStagesPerChapter + stage : 0;
}

}  // namespace game
