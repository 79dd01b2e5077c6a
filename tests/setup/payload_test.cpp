// The build's payload folder: setup with byte-for-byte copies of what it installs.
#include "file_fixture.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using kelvo::test::ReadFileBytes;

// Compares the trainer and the tone files in the payload folder, byte for byte, with the sources
// they were copied from, and checks that setup and the trainer's copy can be run. The table pairs
// each numbered payload name with its source.
TEST(PayloadTest, HoldsSetupAndCopiesOfTheTrainerAndTones) {
    const QString payload = KELVO_PAYLOAD_DIR;
    const QString tones = KELVO_TONE_DIR;
    ASSERT_TRUE(QFileInfo::exists(payload + "/setup"))
        << "build the payload target again after running its setup";
    EXPECT_TRUE(QFileInfo(payload + "/setup").isExecutable());
    const struct {
        const char* payload;
        QString source;
    } rows[] = {
        {"12345670.ke_", KELVO_TRAINER_FILE},     {"12345671.ke_", tones + "/ringin1.wav"},
        {"12345672.ke_", tones + "/ringin2.wav"}, {"12345674.ke_", tones + "/ringin4.wav"},
        {"12345678.ke_", tones + "/ringin8.wav"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.payload);
        const QByteArray source = ReadFileBytes(row.source);
        // Without this check an empty source would match an empty copy and the comparison would
        // say nothing.
        ASSERT_FALSE(source.isEmpty());
        EXPECT_EQ(ReadFileBytes(payload + "/" + row.payload), source);
    }
    EXPECT_TRUE(QFileInfo(payload + "/12345670.ke_").isExecutable());
}

} // namespace
