#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/quiet_host.h"
#include "host/host.h"
#include "host/physics/collider.h"
#include "host/physics/rigid_body.h"

namespace {

using host::BoxCollider;
using host::Vec3;
using Journal = std::vector<std::string>;

// Writes "<label>.<Enter|Stay|Exit>(<other object>)" for every contact call.
class ContactRecorder : public host::Component {
public:
    ContactRecorder(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}
    std::function<void(host::Collider&)> onEnter;

protected:
    void OnTriggerEnter(host::Collider& other) override {
        Record("Enter", other);
        if (onEnter) onEnter(other);
    }
    void OnTriggerStay(host::Collider& other) override { Record("Stay", other); }
    void OnTriggerExit(host::Collider& other) override { Record("Exit", other); }

private:
    void Record(const char* what, host::Collider& other) {
        journal_.push_back(label_ + "." + what + "(" + other.ObjectName() + ")");
    }
    Journal& journal_;
    std::string label_;
};

class TriggerContactsTest : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;  // one physics step per frame

    TriggerContactsTest() : host_(Quiet()) {
        trigger_ = &Box("Zone", {0, 0, 0}, true);
        mover_ = &Box("Mover", {5, 0, 0}, false);
        mover_->AddComponent<host::RigidBody>();
    }
    static host::HostOptions Quiet() { return testing_support::QuietOptions(); }
    host::SceneObject& Box(const std::string& name, Vec3 position, bool trigger) {
        host::SceneObject& o = host_.CreateObject(name);
        o.GetTransform().SetPosition(position);
        o.AddComponent<BoxCollider>().SetTrigger(trigger);
        o.AddComponent<ContactRecorder>(journal_, name);
        return o;
    }
    // Runs one frame and returns what it reported.
    Journal Frame() {
        journal_.clear();
        host_.RunFrame(kStep);
        return journal_;
    }

    host::Host host_;
    Journal journal_;
    host::SceneObject* trigger_;
    host::SceneObject* mover_;
};

TEST_F(TriggerContactsTest, EnterStayAndExitArriveOnceEachInOrderOnBothSides) {
    EXPECT_EQ(Frame(), Journal{});
    mover_->GetTransform().SetPosition({0.5f, 0, 0});
    EXPECT_EQ(Frame(), (Journal{"Zone.Enter(Mover)", "Mover.Enter(Zone)"}));
    EXPECT_EQ(Frame(), (Journal{"Zone.Stay(Mover)", "Mover.Stay(Zone)"}));
    mover_->GetTransform().SetPosition({5, 0, 0});
    EXPECT_EQ(Frame(), (Journal{"Zone.Exit(Mover)", "Mover.Exit(Zone)"}));
    EXPECT_EQ(Frame(), Journal{});
    EXPECT_EQ(host_.Physics().ContactCount(), 0u);
}

TEST_F(TriggerContactsTest, EveryStepOfAFrameReportsAndTouchingFacesDoNotCount) {
    mover_->GetTransform().SetPosition({1, 0, 0});  // shares a face only
    EXPECT_EQ(Frame(), Journal{});
    mover_->GetTransform().SetPosition({0.9f, 0, 0});
    journal_.clear();
    host_.RunFrame(3 * kStep);  // three steps in one frame
    EXPECT_EQ(journal_, (Journal{"Zone.Enter(Mover)", "Mover.Enter(Zone)", "Zone.Stay(Mover)", "Mover.Stay(Zone)",
                                 "Zone.Stay(Mover)", "Mover.Stay(Zone)"}));
}

TEST_F(TriggerContactsTest, ContactsOfDestroyedOrDisabledCollidersEndQuietly) {
    mover_->GetTransform().SetPosition({0, 0, 0});
    Frame();
    mover_->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(Frame(), Journal{});
    // Enabled again while still inside: a fresh contact.
    mover_->GetComponent<BoxCollider>()->SetEnabled(true);
    EXPECT_EQ(Frame(), (Journal{"Zone.Enter(Mover)", "Mover.Enter(Zone)"}));
    mover_->SetActive(false);
    EXPECT_EQ(Frame(), Journal{});
    mover_->SetActive(true);
    Frame();
    host_.Destroy(*mover_);
    EXPECT_EQ(Frame(), (Journal{"Zone.Stay(Mover)", "Mover.Stay(Zone)"}));  // still there until the frame's end
    EXPECT_EQ(Frame(), Journal{});
    EXPECT_EQ(host_.Physics().ContactCount(), 0u);
}

TEST_F(TriggerContactsTest, ACallbackDestroyingTheOtherSideStopsItsDelivery) {
    trigger_->GetComponent<ContactRecorder>()->onEnter = [&](host::Collider& other) {
        host_.DestroyImmediate(other.GetSceneObject());
    };
    mover_->GetTransform().SetPosition({0, 0, 0});
    EXPECT_EQ(Frame(), Journal{"Zone.Enter(Mover)"});
    EXPECT_EQ(Frame(), Journal{});
}

TEST_F(TriggerContactsTest, TheRigidBodysObjectHearsItsChildCollidersAndDisabledComponentsDoNot) {
    // The mover's collider moves to a child; the body's object still hears.
    host_.DestroyImmediate(*mover_->GetComponent<BoxCollider>());
    host::SceneObject& part = host_.CreateObject("Part", mover_);
    part.AddComponent<BoxCollider>();
    part.AddComponent<ContactRecorder>(journal_, "Part");
    // A second part under the same body overlaps the first: no contact between them.
    host::SceneObject& other = host_.CreateObject("Other", mover_);
    other.AddComponent<BoxCollider>().SetTrigger(true);
    trigger_->GetComponent<ContactRecorder>()->SetEnabled(false);

    mover_->GetTransform().SetPosition({10, 0, 0});
    EXPECT_EQ(Frame(), Journal{});
    mover_->GetTransform().SetPosition({0, 0, 0});
    const Journal j = Frame();
    // Zone meets both parts; its own recorder is disabled.
    EXPECT_EQ(std::count(j.begin(), j.end(), "Part.Enter(Zone)"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "Mover.Enter(Zone)"), 2);  // once per part
    EXPECT_EQ(std::count_if(j.begin(), j.end(), [](const std::string& s) { return s.rfind("Zone.", 0) == 0; }), 0);
    EXPECT_EQ(j.size(), 3u);
}

// The world skips contacts while it holds no trigger: its count of them
// follows every way a collider stops or starts being one.
TEST_F(TriggerContactsTest, ContactsFollowTheTriggerFlagWhileRegistered) {
    mover_->GetTransform().SetPosition({0, 0, 0});
    EXPECT_EQ(Frame(), (Journal{"Zone.Enter(Mover)", "Mover.Enter(Zone)"}));
    BoxCollider& zone = *trigger_->GetComponent<BoxCollider>();
    zone.SetTrigger(false);
    EXPECT_EQ(Frame(), (Journal{"Zone.Exit(Mover)", "Mover.Exit(Zone)"}));
    zone.SetTrigger(false);  // no change: counted once
    zone.SetTrigger(true);
    EXPECT_EQ(Frame(), (Journal{"Zone.Enter(Mover)", "Mover.Enter(Zone)"}));
    // Disabled and enabled again, and then made a trigger of the other side.
    zone.SetEnabled(false);
    EXPECT_EQ(Frame(), Journal{});
    zone.SetEnabled(true);
    zone.SetTrigger(false);
    mover_->GetComponent<BoxCollider>()->SetTrigger(true);
    EXPECT_EQ(Frame(), (Journal{"Zone.Enter(Mover)", "Mover.Enter(Zone)"}));
    // The only trigger destroyed, a new one made inside.
    host_.DestroyImmediate(*mover_);
    EXPECT_EQ(Frame(), Journal{});
    Box("Late", {0.2f, 0, 0}, true);
    EXPECT_EQ(Frame(), (Journal{"Zone.Enter(Late)", "Late.Enter(Zone)"}));
}

}  // namespace
