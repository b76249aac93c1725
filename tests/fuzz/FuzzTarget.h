#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// The two entry points every harness defines, as libFuzzer calls them; the replay driver calls
// them the same way with the saved inputs.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace FuzzTarget {

// Starts the offscreen application the views need, with durations running instantly.
void startApplication();
// The sample content pack of the build.
QString sampleContent();

inline QByteArray bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace FuzzTarget
