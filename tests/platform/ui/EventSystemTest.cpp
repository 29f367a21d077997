/*
 * Drives the interface with scripted pointer input and checks what is under the pointer, when a
 * button clicks and what game code sees meanwhile. Most tests build a canvas, queue input events,
 * run frames so that the event system handles them, and then look at the outcome. Hit tests go
 * through a table of small scenes, clicks through a table of event sequences spread over frames.
 * The button tests share one scene whose label covers part of the button, so a press may land on a
 * child of the object that must react. The last two tests need no scene: one calls a click event
 * directly, the other asks for an event system that was not added.
 */
#include "platform/ui/EventSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/input/Input.h"
#include "platform/ui/UiFixture.h"

namespace {

// On a 540 x 960 screen with the default reference, canvas unit u lies at pixel 270 + u / 2.
constexpr glm::vec2 kCentre{270, 480};

class UiEvents : public UiPointerFixture {
protected:
    // Turns a miss into an empty string, so that hits and misses can be compared with the table in
    // the same way.
    std::string HitName(glm::vec2 point) {
        Graphic* hit = EventSystem::current().RaycastGraphic(point);
        return hit ? hit->gameObject()->name : "";
    }
};

struct HitCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; all they work
    // on is the canvas passed in and what they create.
    void (*build)(Canvas* hud);
    glm::vec2 point;
    const char* hit;  // "" when the point is not over the interface
};

void PrintTo(const HitCase& c, std::ostream* out) { *out << c.name; }

class UiHitTest : public UiEvents, public ::testing::WithParamInterface<HitCase> {};

TEST_P(UiHitTest, FindsTheTopMostRaycastTarget) {
    // The canvas exists before build runs, so a canvas that build adds comes later in order.
    GetParam().build(MakeCanvas("Hud"));
    // The direct raycast takes the point as an argument, but IsPointerOverGameObject depends on
    // the pointer, which needs a queued move and a frame to get there. Both answers must agree.
    Scripted().Queue(InputEvent::MouseMove(GetParam().point));
    Frames(1);
    EXPECT_EQ(HitName(GetParam().point), GetParam().hit);
    EXPECT_EQ(EventSystem::current().IsPointerOverGameObject(), std::string(GetParam().hit) != "");
}

INSTANTIATE_TEST_SUITE_P(
    Ui, UiHitTest,
    ::testing::Values(
        HitCase{"OverAnImage",
                [](Canvas* hud) {
                    AddImage(hud->transform(), "A", {0, 0}, {200, 200});
                },
                kCentre, "A"},
        HitCase{"BesideAnImage",
                [](Canvas* hud) {
                    // The left edge is 400 - 50 = 350 units from the centre, which is 175 pixels
                    // away from the point.
                    AddImage(hud->transform(), "A", {400, 0}, {100, 100});
                },
                kCentre, ""},
        HitCase{"OnTheLeftEdge",
                [](Canvas* hud) {
                    // The left edge falls exactly on the point: 100 - 100 = 0 units from the
                    // centre. It belongs to the image.
                    AddImage(hud->transform(), "A", {100, 0}, {200, 200});
                },
                kCentre, "A"},
        HitCase{"OnTheRightEdge",
                [](Canvas* hud) {
                    // The mirrored case, with the right edge on the point, is a miss. Counting
                    // only one of the two edges means that images side by side do not both claim
                    // the line they share.
                    AddImage(hud->transform(), "A", {-100, 0}, {200, 200});
                },
                kCentre, ""},
        HitCase{
            "InactiveImage",
            [](Canvas* hud) {
                AddImage(hud->transform(), "A", {0, 0}, {200, 200})->gameObject()->SetActive(false);
            },
            kCentre, ""},
        HitCase{"UnderAnInactiveParent",
                [](Canvas* hud) {
                    // The image itself stays active; being under an inactive parent is enough to
                    // take it out.
                    RectTransform* group = AddElement(hud->transform(), "Group", {});
                    AddImage(group->transform(), "A", {0, 0}, {200, 200});
                    group->gameObject()->SetActive(false);
                },
                kCentre, ""},
        HitCase{"RaycastTargetOff",
                [](Canvas* hud) {
                    AddImage(hud->transform(), "A", {0, 0}, {200, 200})->raycastTarget = false;
                },
                kCentre, ""},
        HitCase{"RaycastTargetOffLetsTheOneBelowThrough",
                [](Canvas* hud) {
                    AddImage(hud->transform(), "Below", {0, 0}, {200, 200});
                    // An image that is not a target is passed over and does not block the one
                    // beneath it.
                    AddImage(hud->transform(), "Above", {0, 0}, {200, 200})->raycastTarget = false;
                },
                kCentre, "Below"},
        HitCase{"LaterSiblingIsOnTop",
                [](Canvas* hud) {
                    AddImage(hud->transform(), "Below", {0, 0}, {200, 200});
                    AddImage(hud->transform(), "Above", {0, 0}, {200, 200});
                },
                kCentre, "Above"},
        HitCase{"ChildIsAboveItsParent",
                [](Canvas* hud) {
                    Image* parent = AddImage(hud->transform(), "Parent", {0, 0}, {200, 200});
                    AddImage(parent->transform(), "Child", {0, 0}, {50, 50});
                    // Comes last in the hierarchy but lies well clear of the point, so being later
                    // must not make it win over a child that is under the pointer.
                    AddImage(hud->transform(), "Beside", {300, 0}, {50, 50});
                },
                kCentre, "Child"},
        HitCase{"ATextCatchesThePointerToo",
                [](Canvas* hud) {
                    AddImage(hud->transform(), "Back", {0, 0}, {200, 200});
                    // No string is set, so the hit rests on the element's rectangle and not on any
                    // letters.
                    AddElement(hud->transform(), "Label", {})->gameObject()->AddComponent<Text>();
                },
                kCentre, "Label"},
        HitCase{"ScaledToNothing",
                [](Canvas* hud) {
                    AddImage(hud->transform(), "A", {0, 0}, {200, 200})
                        ->transform()
                        ->SetLocalScale(glm::vec3(0));
                },
                kCentre, ""},
        HitCase{"HigherSortingOrderIsOnTopWhateverTheHierarchy",
                [](Canvas* hud) {
                    AddImage(hud->transform(), "OnTop", {0, 0}, {200, 200});
                    // This canvas comes first, so by order alone it would lie underneath; the
                    // sorting order has to outweigh that.
                    hud->sortingOrder = 5;
                    AddImage(MakeCanvas("Later")->transform(), "Underneath", {0, 0}, {200, 200});
                },
                kCentre, "OnTop"},
        HitCase{"EqualSortingOrderLaterCanvasIsOnTop",
                [](Canvas* hud) {
                    AddImage(hud->transform(), "First", {0, 0}, {200, 200});
                    AddImage(MakeCanvas("Later")->transform(), "Second", {0, 0}, {200, 200});
                },
                kCentre, "Second"},
        HitCase{"DisabledCanvas",
                [](Canvas* hud) {
                    AddImage(hud->transform(), "A", {0, 0}, {200, 200});
                    // Turns off the component only. The object and its image are still active, so
                    // the search has to look at the canvas's own state.
                    hud->SetEnabled(false);
                },
                kCentre, ""},
        HitCase{"DisabledNestedCanvasHidesItsPart",
                [](Canvas* hud) {
                    AddImage(hud->transform(), "Below", {0, 0}, {200, 200});
                    RectTransform* popup = AddElement(hud->transform(), "Popup", {});
                    // The disabled canvas sits inside an enabled one and hides just what is under
                    // it; the image beside it in the outer canvas is still found.
                    popup->gameObject()->AddComponent<Canvas>()->SetEnabled(false);
                    AddImage(popup->transform(), "Hidden", {0, 0}, {200, 200});
                },
                kCentre, "Below"},
        HitCase{"WorldSpaceCanvasTakesNoPart",
                [](Canvas* hud) {
                    // Takes the overlay canvas out, so that the world space canvas is the only one
                    // left that could be hit.
                    hud->gameObject()->SetActive(false);
                    Canvas* world = MakeCanvas("Bubble", 0, Canvas::RenderMode::WorldSpace);
                    // These numbers would cover the point if world units were read as pixels, so a
                    // miss shows that the canvas is really left out.
                    world->transform()->SetLocalPosition({270, 480, 0});
                    AddImage(world->transform(), "A", {0, 0}, {200, 200});
                },
                kCentre, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A button at the centre, 200 x 100 units (pixels 220..320 by 455..505), with a label over its
// middle half and a pressed picture.
class UiButton : public UiEvents {
protected:
    void SetUp() override {
        UiEvents::SetUp();
        Canvas* hud = MakeCanvas("Hud");
        image = AddImage(hud->transform(), "Play", {0, 0}, {200, 100});
        image->sprite = "play";
        button = image->gameObject()->AddComponent<Button>();
        // The image serves as the button's target graphic and as the surface that is hit. Its own
        // sprite is kept apart from the pressed one, which is shown in its place for a time.
        button->targetGraphic = image;
        button->transition = Button::Transition::SpriteSwap;
        button->pressedSprite = "play-pressed";
        button->onClick.AddListener([this] { ++clicks; });
        // The label catches the pointer over the button's middle but has no Button itself, so a
        // press there must find its way up to the parent.
        AddElement(image->transform(), "Label",
                   {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}})
            ->gameObject()
            ->AddComponent<Text>();
    }

    Image* image = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

const glm::vec2 kOnLabel = kCentre;
// Inside the button but outside the label, which covers pixels 245..295 by 467.5..492.5.
const glm::vec2 kOnButtonOnly{310, 500};
const glm::vec2 kAway{10, 10};

struct ClickCase {
    const char* name;
    bool interactable;
    // An empty inner list is a frame that passes without input.
    std::vector<std::vector<InputEvent>> before;  // events queued before each frame
    int clicks;
};

void PrintTo(const ClickCase& c, std::ostream* out) { *out << c.name; }

class UiButtonClick : public UiButton, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(UiButtonClick, FiresOnceForAPressAndReleaseOnIt) {
    button->interactable = GetParam().interactable;
    for (const auto& events : GetParam().before) {
        for (const InputEvent& event : events) Scripted().Queue(event);
        Frames(1);
    }
    // Leaves room for a click that arrives late or a second time, so that the count below would
    // show it.
    Frames(2);
    EXPECT_EQ(clicks, GetParam().clicks);
}

// What counts is where the pointer is at the press and at the release: dragging off and back still
// clicks, while a press or release elsewhere does not. A cancelled touch ends without a click even
// though it is still over the button. A finger reported both as touch 0 and as the mouse gives two
// presses and two releases, but must add up to one click.
INSTANTIATE_TEST_SUITE_P(
    Ui, UiButtonClick,
    ::testing::Values(
        ClickCase{"TapOnTheButton",
                  true,
                  {{InputEvent::MouseDown(kOnButtonOnly), InputEvent::MouseUp(kOnButtonOnly)}},
                  1},
        ClickCase{"TapOnItsLabel",
                  true,
                  {{InputEvent::MouseDown(kOnLabel), InputEvent::MouseUp(kOnLabel)}},
                  1},
        ClickCase{"HeldThenReleasedOnIt",
                  true,
                  {{InputEvent::MouseDown(kOnLabel)}, {}, {}, {InputEvent::MouseUp(kOnButtonOnly)}},
                  1},
        ClickCase{"ReleasedElsewhere",
                  true,
                  {{InputEvent::MouseDown(kOnLabel)}, {InputEvent::MouseUp(kAway)}},
                  0},
        ClickCase{"PressedElsewhereReleasedOnIt",
                  true,
                  {{InputEvent::MouseDown(kAway)}, {InputEvent::MouseUp(kOnLabel)}},
                  0},
        ClickCase{"DraggedOffAndBack",
                  true,
                  {{InputEvent::MouseDown(kOnLabel)},
                   {InputEvent::MouseMove(kAway)},
                   {InputEvent::MouseUp(kOnLabel)}},
                  1},
        ClickCase{"NotInteractable",
                  false,
                  {{InputEvent::MouseDown(kOnLabel), InputEvent::MouseUp(kOnLabel)}},
                  0},
        ClickCase{"TwoTaps",
                  true,
                  {{InputEvent::MouseDown(kOnLabel), InputEvent::MouseUp(kOnLabel),
                    InputEvent::MouseDown(kOnLabel), InputEvent::MouseUp(kOnLabel)},
                   {},
                   {}},
                  2},
        ClickCase{"OtherMouseButtonsDoNotClick",
                  true,
                  {{InputEvent::MouseDown(kOnLabel, 1), InputEvent::MouseUp(kOnLabel, 1)}},
                  0},
        ClickCase{"TouchTap",
                  true,
                  {{InputEvent::TouchBegan(4, kOnLabel), InputEvent::TouchEnded(4, kOnLabel)}},
                  1},
        ClickCase{"TouchCanceled",
                  true,
                  {{InputEvent::TouchBegan(4, kOnLabel)}, {InputEvent::TouchCanceled(4, kOnLabel)}},
                  0},
        // A touch device reports its first finger as the mouse as well: one tap, one click.
        ClickCase{"TouchWithTheMouseStandingIn",
                  true,
                  {{InputEvent::TouchBegan(0, kOnLabel), InputEvent::MouseDown(kOnLabel)},
                   {InputEvent::TouchEnded(0, kOnLabel), InputEvent::MouseUp(kOnLabel)}},
                  1}),
    [](const auto& info) { return std::string(info.param.name); });

// Notes in Update what game code sees: the clicks so far and whether the pointer is over the UI.
class UiProbe : public Behaviour {
public:
    // Both pointers lead to variables of the test and are followed without a null check, so they
    // must be set before the first frame.
    std::vector<std::string>* lines = nullptr;
    const int* clicks = nullptr;

    void Update() override {
        EventSystem& events = EventSystem::current();
        // Gives lines such as "0 over" or "1 -", with a finger part added only while there is a
        // touch.
        std::string line =
            std::to_string(*clicks) + (events.IsPointerOverGameObject() ? " over" : " -");
        if (Input::touchCount() > 0) {
            const Touch touch = Input::GetTouch(0);
            line += events.IsPointerOverGameObject(touch.fingerId) ? " finger-over" : " finger-off";
        }
        lines->push_back(line);
    }
};

// In the first frame the press is seen over the button with no click yet; in the second the click
// has already been counted when Update runs. The tap elsewhere leaves the count at 1 and the
// pointer off the interface. The touch then changes only the finger's own answer: the call without
// an id still reports "-", as the mouse stays where it was.
TEST_F(UiButton, UpdateSeesThePointerOverTheUiAtThePressAndTheClickAtTheRelease) {
    std::vector<std::string> lines;
    UiProbe* probe = engine->scene.CreateObject("probe")->AddComponent<UiProbe>();
    probe->lines = &lines;
    probe->clicks = &clicks;

    Scripted().Tap(kOnLabel);
    Frames(2);
    Scripted().Tap(kAway);
    Frames(2);
    Scripted().Queue(InputEvent::TouchBegan(7, kOnButtonOnly));
    Frames(1);
    Scripted().Queue(InputEvent::TouchMoved(7, kAway));
    Frames(1);
    EXPECT_EQ(lines, (std::vector<std::string>{"0 over", "1 over", "1 -", "1 -", "1 - finger-over",
                                               "1 - finger-off"}));
    // An id that belongs to no touch gives false and not an error.
    EXPECT_FALSE(EventSystem::current().IsPointerOverGameObject(3));
}

TEST_F(UiButton, ShowsThePressedPictureOnlyWhileHeldOverIt) {
    // Joins the picture on show with a "+" while the button counts as pressed, so that the two can
    // be checked to change together.
    auto look = [&] { return image->activeSprite() + (button->isPressed() ? "+" : ""); };
    std::vector<std::string> seen;
    const std::vector<std::vector<InputEvent>> frames = {{InputEvent::MouseDown(kOnLabel)},
                                                         {InputEvent::MouseMove(kAway)},
                                                         {InputEvent::MouseMove(kOnButtonOnly)},
                                                         {},
                                                         {InputEvent::MouseUp(kOnButtonOnly)}};
    for (const auto& events : frames) {
        for (const InputEvent& event : events) Scripted().Queue(event);
        Frames(1);
        seen.push_back(look());
        // Set after the fourth look, while the pressed picture is showing. On release "pause" must
        // appear: had the swap saved "play" and written it back, the game's change would be lost.
        if (seen.size() == 4) image->sprite = "pause";  // the game's own picture, set while pressed
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"play-pressed+", "play", "play-pressed+",
                                              "play-pressed+", "pause"}));
    // Sliding off and back on during the hold does not cost the click.
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiButton, AThrowingListenerIsLoggedAndTheLoopGoesOn) {
    // Added after the counting listener, which has therefore run by the time this one throws.
    button->onClick.AddListener([] { throw std::runtime_error("boom"); });
    Scripted().Tap(kOnLabel);
    Frames(3);
    EXPECT_EQ(clicks, 1);
    // The message names the object by its path and the event that was being called, and all three
    // frames still complete.
    EXPECT_TRUE(log->Contains("Exception in Hud/Play (Button.onClick): boom"));
    EXPECT_EQ(engine->clock.frameCount, 3u);
}

TEST_F(UiButton, AHiddenButtonDoesNotFire) {
    Scripted().Queue(InputEvent::MouseDown(kOnLabel));
    Frames(1);
    // Hidden between press and release: the press was on the button, but an inactive one must not
    // click any more.
    image->gameObject()->SetActive(false);
    Scripted().Queue(InputEvent::MouseUp(kOnLabel));
    Frames(2);
    EXPECT_EQ(clicks, 0);
}

// Listeners may change the list while it is being called. The first Invoke runs only the listener
// present at its start; the second runs that one and the one added before, and adds another that
// has no turn yet.
TEST(UiButtonEvent, ListenersAddedDuringAnInvokeJoinFromTheNext) {
    Button::ButtonClickedEvent event;
    std::vector<std::string> calls;
    event.AddListener([&] {
        calls.push_back("first");
        event.AddListener([&] { calls.push_back("added"); });
    });
    event.Invoke();
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "added"}));
    // Two added listeners are waiting by now; after the removal nothing runs, so the count stays
    // at 3.
    event.RemoveAllListeners();
    event.Invoke();
    EXPECT_EQ(calls.size(), 3u);
}

TEST(UiEventSystem, IsASetUpErrorWhenMissing) {
    // No event system is added to this engine, so asking for the current one throws a logic error
    // and does not hand back something empty.
    Engine bare;
    EXPECT_THROW(EventSystem::current(), std::logic_error);
}

}  // namespace
