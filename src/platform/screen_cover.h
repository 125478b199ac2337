// Screen cover: while a full-screen ad is up, the game is covered the way a phone app is when
// another app's screen comes over it. The game gets the app pause notice when a cover comes up
// and the resume notice when it goes, and no game frame runs in between; real time (and the
// sequences that wait in it) goes on meanwhile, game time does not, and the sound device is
// silent whatever the game's audio pause switch says.
//
// Every loop (headless and windowed) calls ScreenCover::BeforeFrame once per iteration, before
// the game frame:
//   if (!ScreenCover::BeforeFrame(realSeconds)) engine.RunFrame(realSeconds);
// While it returns true the windowed loop still draws and routes pointer presses to the cover's
// own widgets (its close button), but runs no game frame.
#pragma once

namespace stuntway {

// What the platform's services provide (the simulated services in src/backends/sim).
class CoverDriver {
public:
    virtual ~CoverDriver() = default;
    // Advances the services' real-time clock and the cover's countdown by `realSeconds`,
    // delivering due notices; returns whether a cover is up afterwards.
    virtual bool Advance(float realSeconds) = 0;
    virtual bool CoverUp() const = 0;
};

class ScreenCover {
public:
    // See the header comment; returns true while a cover is up.
    static bool BeforeFrame(float realSeconds);
    static bool Up();
    // The driver calls these when its cover comes up and goes; each sends the app notice once.
    static void CoverRaised();
    static void CoverLowered();

    // Installs the driver (not owned); nullptr for none (nothing ever covers the game).
    static void Use(CoverDriver* driver);

private:
    static inline CoverDriver* sDriver = nullptr;
    static inline bool sPauseSent = false;
};

}  // namespace stuntway
