// Failed checks in components: one report format naming the object and the class,
// the early return, and the find-and-report look-up.
#include "tests/engine/CoreTestSupport.h"

#include "engine/core/Check.h"
#include "engine/core/Scene.h"

namespace {

using coretest::CoreTest;
using coretest::Probe;

// A component with one check in a void method and one in a method that returns a value, the two
// forms of the early return.
class Checker : public engine::Component {
public:
    int reached = 0;
    void Spend(int coins) {
        CHECK_OR_RETURN(coins >= 0, "cannot spend {} coins", coins);
        ++reached;
    }
    bool Open() {
        // The message begins with a dot, so the report joins it to the class name as
        // "Checker.target"; other messages follow after a space.
        CHECK_OR_RETURN_VALUE(target, false, ".target is not set; nothing opens");
        return true;
    }
    engine::Handle<engine::SceneObject> target;
};

class CheckTest : public CoreTest {
public:
    // The name given here is the one the reports print for the class.
    CheckTest() { engine().classes().add<Checker>("Checker"); }
    // Puts the component on a child object, so the reports have to show the path "Canvas/Panel"
    // and not just a name.
    Checker& checker() {
        engine::SceneObject* root = engine().activeScene()->createObject("Canvas");
        return *engine().activeScene()->createObject("Panel", root)->add<Checker>();
    }
};

TEST_F(CheckTest, AFailedCheckReportsTheObjectAndTheClassAndReturns) {
    Checker& c = checker();
    c.Spend(3);
    c.Spend(-1);
    // Only the spend of 3 got past the check; the one of -1 returned before the count.
    EXPECT_EQ(c.reached, 1);
    EXPECT_FALSE(c.Open());
    EXPECT_EQ(errors(), (std::vector<std::string>{"Canvas/Panel: Checker cannot spend -1 coins",
                                                  "Canvas/Panel: Checker.target is not set; nothing opens"}));
}

TEST_F(CheckTest, FindOrReportNamesWhatIsMissing) {
    Checker& c = checker();
    engine().activeScene()->createObject("Logo")->add<Probe>();
    engine().activeScene()->createObject("Plain");
    // The three outcomes in turn: found with no report, an object without the component, and no
    // such object. The last two return null with a different text each.
    EXPECT_NE(engine::FindOrReport<Probe>(c, "Logo"), nullptr);
    EXPECT_EQ(engine::FindOrReport<Probe>(c, "Plain"), nullptr);
    EXPECT_EQ(engine::FindOrReport<Probe>(c, "Nowhere"), nullptr);
    EXPECT_EQ(errors(), (std::vector<std::string>{"Canvas/Panel: Checker finds no Probe on \"Plain\"",
                                                  "Canvas/Panel: Checker finds no active object \"Nowhere\""}));
}

}  // namespace
