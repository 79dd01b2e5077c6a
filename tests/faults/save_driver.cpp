// A test-only program: the main window saving a large text again and again, so a test
// can kill it in the middle of a save.
//   save_driver references FOLDER   saves the two texts once, as first.txt and second.txt
//   save_driver loop PATH FIRST     saves them in turn to PATH, starting with FIRST ("first"
//                                   or "second"), printing "saved N" after each
#include "gui/quon.h"

#include "audio/null_sink.h"
#include "rtf/rich_text.h"
#include "rtf/text_document.h"
#include "ui/message_box.h"

#include <QApplication>
#include <QDir>
#include <QTextDocument>
#include <QTextEdit>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace kelvo;

namespace {

// Some megabytes of RTF, with Cyrillic (written as \'hh) and formatting changes, so a
// save takes long enough to be caught halfway. The two texts differ in every line and
// in length, so a mix of them or a cut-off one never equals either.
rtf::RichText LargeText(bool first, int lines) {
    const std::u32string words =
        first ? U"Съешь же ещё этих мягких французских булок, да выпей чаю "
              : U"The quick brown fox jumps over the lazy dog again and again ";
    rtf::CharFormat plain;
    rtf::CharFormat marked;
    marked.bold = first;
    marked.italic = !first;
    rtf::RichText text;
    text.paragraphs.resize(static_cast<std::size_t>(lines));
    for (int i = 0; i < lines; ++i) {
        rtf::Paragraph& paragraph = text.paragraphs[static_cast<std::size_t>(i)];
        for (int k = 0; k < 3; ++k)
            paragraph.Append(words, k == 1 ? marked : plain);
        const std::string number = std::to_string(i);
        paragraph.Append(std::u32string(number.begin(), number.end()), marked);
    }
    return text;
}

int Usage() {
    std::fprintf(stderr, "usage: save_driver references FOLDER | loop PATH first|second\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (!(mode == "references" && argc == 3) && !(mode == "loop" && argc == 4))
        return Usage();
    const int start = mode == "loop" && std::string(argv[3]) == "second" ? 1 : 0;

    QApplication app(argc, argv);
    // A save that fails ends the run: the test must not take a failure for a kill.
    ui::SetMessageBoxHook([](const ui::MessageBoxInfo& box) {
        std::printf("error: %s\n", qPrintable(box.text));
        std::fflush(stdout);
        std::_Exit(1);
    });

    audio::NullSink sink;
    TFKelvo window(sink);
    QTextDocument documents[2];
    constexpr int kLines = 5000;
    for (int i = 0; i < 2; ++i) {
        documents[i].setUndoRedoEnabled(false);
        rtf::ToDocument(LargeText(i == 0, kLines), documents[i]);
    }

    QString target;
    window.setDialogRunner(
        [&target](QFileDialog&, const std::function<void(const QString&)>& chosen) { chosen(target); });
    auto save = [&](int which, const QString& path) {
        window.REdit->setDocument(&documents[which]);
        target = path;
        window.Saveas1Click();
    };

    if (mode == "references") {
        const QDir folder(QString::fromLocal8Bit(argv[2]));
        save(0, folder.filePath(QStringLiteral("first.txt")));
        save(1, folder.filePath(QStringLiteral("second.txt")));
        std::printf("ready\n");
        return 0;
    }
    const QString path = QString::fromLocal8Bit(argv[2]);
    std::printf("ready\n");
    std::fflush(stdout);
    for (long n = 1;; ++n) {
        save(static_cast<int>((start + n + 1) % 2), path);
        std::printf("saved %ld\n", n);
        std::fflush(stdout);
    }
}
