// UInst: the setup window TFInst, which installs the trainer when Start is clicked.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QPushButton;
class QScrollBar;

namespace kelvo {

class TFInst : public QWidget {
    Q_OBJECT

public:
    explicit TFInst(QWidget* parent = nullptr);

    // Runs the whole deployment; a failure is reported and leaves the window as it is,
    // success is reported and ends the program.
    void BOKClick(QObject* Sender);
    // Ends the program without touching the disk.
    void BStopClick(QObject* Sender);

    // Writes a desktop entry that starts Target (with Arguments, split as a command line)
    // as LinkName, under a free numbered name if that is taken. A shortcut that cannot be
    // written is only mentioned on stderr.
    static void CreateShortcut(const QString& Target, const QString& LinkName,
                               const QString& Arguments);

    QPushButton* BOK;
    QCheckBox* CBRabStol;
    QScrollBar* ScrollBar1;
    QPushButton* BStop;

    // The folder whose payload is installed: the setup program's own.
    QString SetupFolder;
    // Asks the application to end (QCoreApplication::quit); tests watch it here.
    std::function<void()> QuitHook;
};

} // namespace kelvo
