// The application's event sounds: the two gates and the five choices, through
// a sound output that records every call.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/purrl_app.h"

namespace {

using platform::module::Module;

// One recorded call. The default comparison lets whole lists be compared, and module is compared
// by address, so the application has to pass on the very module it was given.
struct Call {
    std::string sound;
    const Module* module;
    DWORD flags;
    friend bool operator==(const Call&, const Call&) = default;
};

class RecordingSound : public platform::sound::SoundOutput {
public:
    BOOL PlaySoundA(const char* sound, const Module* module, DWORD flags) override {
        // A std::string cannot be built from a null pointer, so null is recorded as a marker text,
        // which also keeps it distinct from an empty name.
        calls.push_back({sound ? sound : "<null>", module, flags});
        return TRUE;
    }
    std::vector<Call> calls;
};

class EventSoundTest : public ::testing::Test {
protected:
    EventSoundTest() {
        // Both gates start open and a user file is set, so a case changes just what it is about.
        // The application holds plain pointers to the module and the output, which are declared
        // before it and therefore outlive it.
        m_app.m_pSound = &m_sound;
        m_app.m_pModule = &m_module;
        m_app.m_bSoundAvailable = TRUE;
        m_app.m_bEnableSound = TRUE;
        m_app.m_strSoundUser = "/home/cat/miaow.wav";
    }
    Module m_module;
    RecordingSound m_sound;
    CPurrlApp m_app;
};

TEST_F(EventSoundTest, EachChoicePlaysItsSoundOrNothing) {
    struct Case {
        int choice;
        std::optional<Call> call;
    };
    // Choices 1 to 3 name built-in sounds and share one flag value; 4 passes the user's file with
    // another. The values around and far beyond that range must play nothing.
    const Case cases[] = {
        {0, std::nullopt},
        {1, Call{"SND_1", &m_module, 0x40007}},
        {2, Call{"SND_2", &m_module, 0x40007}},
        {3, Call{"SND_3", &m_module, 0x40007}},
        {4, Call{"/home/cat/miaow.wav", &m_module, 0x20003}},
        {-1, std::nullopt},
        {5, std::nullopt},
        {INT32_MIN, std::nullopt},
        {INT32_MAX, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        m_sound.calls.clear();
        m_app.PlayEventSound(c.choice);
        if (c.call)
            EXPECT_EQ(m_sound.calls, std::vector<Call>{*c.call});
        else
            EXPECT_TRUE(m_sound.calls.empty());
    }
}

TEST_F(EventSoundTest, EitherGateClosedSilencesEveryChoice) {
    struct Gates {
        BOOL available;
        BOOL enabled;
    };
    for (Gates g : {Gates{FALSE, TRUE}, Gates{TRUE, FALSE}, Gates{FALSE, FALSE}}) {
        SCOPED_TRACE(testing::Message() << "available " << g.available << " enabled " << g.enabled);
        m_app.m_bSoundAvailable = g.available;
        m_app.m_bEnableSound = g.enabled;
        for (int choice = -1; choice <= 5; ++choice) m_app.PlayEventSound(choice);
        // The list is not cleared between the gate settings, so it must still be empty after the
        // last one.
        EXPECT_TRUE(m_sound.calls.empty());
    }
}

TEST_F(EventSoundTest, AnEmptyUserFileIsStillHandedOverAndNoOutputIsNoCall) {
    // The output decides that an empty name is silence; the choice is passed on.
    m_app.m_strSoundUser.clear();
    m_app.PlayEventSound(4);
    EXPECT_EQ(m_sound.calls, (std::vector<Call>{{"", &m_module, 0x20003}}));

    m_app.m_pSound = nullptr;
    m_app.PlayEventSound(1);  // nothing to play on, nothing crashes
    // The single call left is the one made with the empty name above.
    EXPECT_EQ(m_sound.calls.size(), 1u);
}

}  // namespace
