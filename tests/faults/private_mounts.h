// Small file systems a test program mounts for itself: full ones and read-only ones.
#pragma once

#include <QString>

#include <cstddef>

namespace kelvo::test {

// Moves the program into a mount namespace of its own, so that nothing it mounts is seen
// outside it or outlives it. Needs root and a program with no thread yet: call it first
// thing in main(). Returns "" on success, otherwise why mounting is not possible.
QString EnterPrivateMountNamespace();

// Why ScratchFileSystem cannot be used in this run, or "" when it can.
QString WhyNoScratchFileSystem();

// A tmpfs of a few kilobytes mounted on an existing folder while the object lives.
class ScratchFileSystem {
public:
    ScratchFileSystem(const QString& folder, std::size_t bytes);
    ~ScratchFileSystem();
    ScratchFileSystem(const ScratchFileSystem&) = delete;
    ScratchFileSystem& operator=(const ScratchFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    // Writes a filler file until no space is left. Returns its path.
    QString fill();
    bool makeReadOnly();

private:
    QString folder_;
    bool mounted_ = false;
};

} // namespace kelvo::test
