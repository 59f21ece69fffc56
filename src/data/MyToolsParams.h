#pragma once

// Types and constants shared by the helper library; no code of its own.

// A version number of four parts.
struct TMyVersion {
    int Major = 0;
    int Minor = 0;
    int Release = 0;
    int Build = 0;

    friend bool operator==(const TMyVersion&, const TMyVersion&) = default;
};

// The version of this build of the program, in the bundle's form
// "major.minor.release.build" (the program version 30100 is 30.1).
inline constexpr const char* kMyToolsBundleVersion = "30.1.0.0";
