#pragma once

// Settings that must be made before the application object exists: every
// position and size in the window is in device pixels, and events are
// pumped through Qt's own dispatcher.
void PrepareQtEnvironment();
