// The main window's File menu: texts opened and saved, and their sound exported. The
// dialogs open without waiting; what was chosen goes on in a slot.
#include "gui/quon.h"

#include "gui/export_runner.h"
#include "rtf/text_document.h"
#include "rtf/text_file.h"

#include "ui/error_report.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTextEdit>

#include <memory>

namespace kelvo {

namespace {

// What "Export sound ..." offers, the first by default.
constexpr const char* kSoundFileFilters = "WAV files (*.wav);FLAC files (*.flac);"
                                          "Ogg Vorbis files (*.ogg);MP3 files (*.mp3)";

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
        export_ = ExportRunner::Start(
            this,
            [settings, text = walkedText(), rate = queue_.sampleRate(),
             file = QFile::encodeName(path).toStdString()](ExportProgress& progress) {
                ExportSoundFile(text, settings, file, rate, &progress);
            },
            [this](std::exception_ptr failure) {
                export_ = nullptr;
                if (failure)
                    ui::ShowErrorReport(this, failure);
            });
    });
}

} // namespace kelvo
