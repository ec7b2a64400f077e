/*
 * Checks the table of stage tutorials against the list of save flags that default to true, and the
 * lookup from a stage name to its row.
 */
#include "game/state/Tutorials.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/state/SaveKeys.h"

using namespace game;

namespace {

TEST(Tutorials, EveryTutorialWithStepsStartsPendingAndEachStageHasOne) {
    const std::set<std::string> trueByDefault(std::begin(save::kTrueByDefault),
                                              std::end(save::kTrueByDefault));
    std::set<std::string> stages;
    for (const StageTutorial& t : kStageTutorials) {
        SCOPED_TRACE(t.stage);
        EXPECT_TRUE(stages.insert(t.stage).second) << "one row per stage";
        // Compares addresses, so the lookup has to return the table's own row and not a copy.
        EXPECT_EQ(TutorialOf(t.stage), &t);
        EXPECT_EQ(trueByDefault.count(t.flag), t.kind == StageTutorial::Kind::FlagOnly ? 0u : 1u)
            << "a tutorial with steps runs until its stage is won; " << t.flag;
    }
    EXPECT_EQ(TutorialOf("Chapter 01 4"), nullptr);
    EXPECT_EQ(TutorialOf("Chapter 01 2")->FirstStep(), "Chapter01 2 S0");
}

}  // namespace
