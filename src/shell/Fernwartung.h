#pragma once

// Remote support from the start screen and the side menu. The support tool
// of the original platform does not exist here; an installation may name a
// support program of its own in the settings (key "Fernwartung/Programm"),
// which is then started. Without one the user learns that remote support is
// not available on this platform.
void startRemoteSupport();
