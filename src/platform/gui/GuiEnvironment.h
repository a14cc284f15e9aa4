#pragma once
// Settings of the GUI toolkit that must be made before the application object
// exists.

namespace platform {

// On X11, sends window contents through the connection instead of shared
// memory: the clock's repaints are a few small rectangles, and shared memory
// costs a completion round trip (two extra thread wake-ups) per repaint, which
// triples the wake-ups while the stopwatch runs. A value the user has set
// already is kept.
void prepareGuiEnvironment();

} // namespace platform
