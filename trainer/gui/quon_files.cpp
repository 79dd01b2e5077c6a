// The main window's File menu: texts opened and saved, their sound exported, and the Morse
// in a recording decoded. The dialogs open without waiting; what was chosen goes on in a slot.
#include "gui/quon.h"

#include "gui/background_job.h"
#include "gui/main_window_accessibility.h"

#include "decoding/sound_file_decoding.h"
#include "rtf/text_document.h"
#include "rtf/text_file.h"

#include "ui/error_report.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTextEdit>

#include <cmath>
#include <memory>

namespace kelvo {

namespace {

// What "Export sound ..." offers, the first by default.
constexpr const char* kSoundFileFilters = "WAV files (*.wav);FLAC files (*.flac);"
                                          "Ogg Vorbis files (*.ogg);MP3 files (*.mp3)";
// What "Decode sound ..." offers: any of them first, then each, then any file (libsndfile
// reads more types than it writes).
constexpr const char* kDecodeFileFilters = "Sound files (*.wav *.flac *.ogg *.mp3);"
                                           "WAV files (*.wav);FLAC files (*.flac);"
                                           "Ogg Vorbis files (*.ogg);MP3 files (*.mp3);"
                                           "All files (*)";

} // namespace

QFileDialog& TFKelvo::fileDialog(QFileDialog::AcceptMode mode) {
    // Made on first use: a file dialog reads the folder and the file types when it is
    // built, which would slow every start. Kept afterwards, so it offers the last name.
    QFileDialog*& dialog = mode == QFileDialog::AcceptOpen ? OpenDialog1 : SaveDialog1;
    if (!dialog) {
        dialog = new QFileDialog(this);
        dialog->setObjectName(mode == QFileDialog::AcceptOpen ? QStringLiteral("OpenDialog1")
                                                              : QStringLiteral("SaveDialog1"));
        dialog->setAcceptMode(mode);
        // The open dialog takes a typed name of a file that does not exist; the save
        // dialog replaces a file without asking.
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    }
    return *dialog;
}

void TFKelvo::chooseFile(QFileDialog& dialog, std::function<void(const QString&)> chosen) {
    // Opened without a loop of its own: the window and its sound go on meanwhile.
    auto* once = new QObject(&dialog);
    connect(&dialog, &QDialog::finished, once, [this, once, &dialog, chosen](int result) {
        once->deleteLater();
        if (result == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            ui::RunHandler(this, [&] { chosen(dialog.selectedFiles().constFirst()); });
    });
    dialog.open();
}

void TFKelvo::setTextFileFilter(QFileDialog& dialog) {
    dialog.setNameFilter(QStringLiteral("TXT files (*.txt)"));
    dialog.selectNameFilter(QStringLiteral("TXT files (*.txt)")); // filter index 1
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // Text files from other systems are often named .TXT: the filter ignores case.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
}

void TFKelvo::MFOpenClick() {
    QFileDialog& dialog = fileDialog(QFileDialog::AcceptOpen);
    setTextFileFilter(dialog);
    runDialog_(dialog, [this, &dialog](const QString& path) {
        dialog.selectFile(path); // offered again next time
        // Read whole before the editor is touched: a failed open leaves it as it was, and
        // a good one is a single edit that Ctrl+Z takes back. It takes its turn after the
        // signs still to sound, whose "#" rule reads the text.
        auto text = std::make_shared<rtf::RichText>(rtf::LoadTextFile(path));
        act([this, text] { rtf::ToDocument(*text, *REdit->document()); });
    });
}

void TFKelvo::Saveas1Click() {
    QFileDialog& dialog = fileDialog(QFileDialog::AcceptSave);
    setTextFileFilter(dialog);
    runDialog_(dialog, [this, &dialog](const QString& path) {
        dialog.selectFile(path); // offered again next time
        rtf::SaveTextFile(path, rtf::FromDocument(*REdit->document()));
    });
}

QFileDialog& TFKelvo::exportDialog() {
    if (!ExportDialog1) {
        ExportDialog1 = new QFileDialog(this);
        ExportDialog1->setObjectName(QStringLiteral("ExportDialog1"));
        ExportDialog1->setAcceptMode(QFileDialog::AcceptSave);
        ExportDialog1->setNameFilters(QString::fromLatin1(kSoundFileFilters).split(';'));
        ExportDialog1->setDefaultSuffix(QStringLiteral("wav"));
        ExportDialog1->setFilter(ExportDialog1->filter() & ~QDir::CaseSensitive);
        // A typed name without extension takes the chosen type's.
        connect(ExportDialog1, &QFileDialog::filterSelected, ExportDialog1,
                [this](const QString& f) {
                    ExportDialog1->setDefaultSuffix(f.section(QStringLiteral("*."), 1).chopped(1));
                });
    }
    return *ExportDialog1;
}

void TFKelvo::MFExportSoundClick() {
    // Refused as Start refuses it, before a file name is asked for.
    if (editorTextLength() < 2) {
        reportTooShort(Transmission::kTooShortMessage);
        return;
    }
    if (export_)
        return; // one at a time; its progress dialog holds the window
    runDialog_(exportDialog(), [this](const QString& path) {
        ExportDialog1->selectFile(path); // offered again next time
        // The export sounds copies: the window's keyer, layout, text and player stay its own.
        ExportSettings settings{keyer_.state(), currentLayout(), std::nullopt, {}, 0};
        if (settings.keyer.SoundCardMode != 0)
            settings.player = timeline().player();
        export_ = BackgroundJob::Start(
            this,
            {QStringLiteral("ExportProgress"), QStringLiteral("Export sound"),
             QStringLiteral("Exporting sound ...")},
            [settings, text = walkedText(), rate = queue_.sampleRate(),
             file = QFile::encodeName(path).toStdString()](ExportProgress& progress) {
                ExportSoundFile(text, settings, file, rate, &progress);
            },
            [this](std::exception_ptr failure, bool) {
                export_ = nullptr;
                if (failure)
                    ui::ShowErrorReport(this, failure);
            });
    });
}

QFileDialog& TFKelvo::decodeDialog() {
    if (!DecodeDialog1) {
        DecodeDialog1 = new QFileDialog(this);
        DecodeDialog1->setObjectName(QStringLiteral("DecodeDialog1"));
        DecodeDialog1->setAcceptMode(QFileDialog::AcceptOpen);
        DecodeDialog1->setFileMode(QFileDialog::ExistingFile);
        DecodeDialog1->setNameFilters(QString::fromLatin1(kDecodeFileFilters).split(';'));
        DecodeDialog1->setFilter(DecodeDialog1->filter() & ~QDir::CaseSensitive);
    }
    return *DecodeDialog1;
}

void TFKelvo::MFDecodeSoundClick() {
    if (decode_)
        return; // one at a time; its progress dialog holds the window
    runDialog_(decodeDialog(), [this](const QString& path) {
        DecodeDialog1->selectFile(path); // offered again next time
        auto decoded = std::make_shared<decoding::SoundDecoding>();
        decode_ = BackgroundJob::Start(
            this,
            {QStringLiteral("DecodeProgress"), QStringLiteral("Decode sound"),
             QStringLiteral("Decoding sound ...")},
            [decoded, layout = currentLayout(),
             file = QFile::encodeName(path).toStdString()](ExportProgress& progress) {
                *decoded = decoding::DecodeSoundFile(file, layout, &progress);
            },
            [this, decoded](std::exception_ptr failure, bool succeeded) {
                decode_ = nullptr;
                if (failure)
                    ui::ShowErrorReport(this, failure);
                else if (succeeded)
                    insertDecoded(*decoded);
            });
    });
}

void TFKelvo::insertDecoded(const decoding::SoundDecoding& decoded) {
    const QString text = QString::fromStdU32String(decoded.text).trimmed();
    const QString found = QStringLiteral("Decoded at pitch %1 Hz, %2 WPM.")
                              .arg(std::lround(*decoded.pitchHz))
                              .arg(std::lround(decoded.wpm.value_or(0)));
    // Put in where the cursor stands, as a paste is: nothing typed before is lost, and
    // Ctrl+Z takes it back. It waits for the signs still to sound, whose "#" rule reads
    // the text.
    act([this, text, found] {
        REdit->textCursor().insertText(text);
        accessibility().announce(found);
    });
}

} // namespace kelvo
