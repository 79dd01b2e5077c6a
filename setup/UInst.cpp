// UInst: the setup window TFInst, which installs the trainer when Start is clicked.
#include "UInst.h"

#include "deployment.h"
#include "setup_folders.h"
#include "shell/shortcut_file.h"
#include "ui/design_font.h"
#include "ui/error_report.h"
#include "ui/message_box.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>

#include <iostream>

namespace kelvo {

TFInst::TFInst(QWidget* parent)
    : QWidget(parent, Qt::Tool), SetupFolder(QCoreApplication::applicationDirPath()),
      QuitHook([] { QCoreApplication::quit(); }) {
    setObjectName(QStringLiteral("FInst"));
    setWindowTitle(QStringLiteral("Setup"));
    // A tool window does not end the program when closed, but this one is all there is.
    setAttribute(Qt::WA_QuitOnClose, true);
    setFont(ui::WindowFont());
    // Laid out for a frame of 288 x 231 with a small caption: this is its inside.
    move(114, 108);
    resize(280, 207);
    QPalette background = palette();
    background.setColor(QPalette::Window,
                        palette().color(QPalette::Disabled, QPalette::WindowText));
    setPalette(background);
    setAutoFillBackground(true);

    BOK = new QPushButton(QStringLiteral("Start"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    BOK->setGeometry(64, 148, 61, 25);
    BOK->setToolTip(QStringLiteral("Start for setup"));
    // Its caption keeps the button text colour: in the window colour it cannot be read
    // on this desktop's light buttons.
    BOK->setFont(ui::DesignFont(QStringLiteral("MS Sans Serif"), 13));

    CBRabStol = new QCheckBox(QStringLiteral("Desktop Label"), this);
    CBRabStol->setObjectName(QStringLiteral("CBRabStol"));
    CBRabStol->setGeometry(92, 28, 97, 17);
    CBRabStol->setChecked(true);

    // Only shows the progress; moving it does nothing.
    ScrollBar1 = new QScrollBar(Qt::Horizontal, this);
    ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    ScrollBar1->setGeometry(4, 104, 273, 17);
    ScrollBar1->setRange(0, 100);
    ScrollBar1->setValue(0);
    ScrollBar1->setFocusPolicy(Qt::StrongFocus);

    BStop = new QPushButton(QStringLiteral("Stop"), this);
    BStop->setObjectName(QStringLiteral("BStop"));
    BStop->setGeometry(152, 148, 61, 25);
    BStop->setToolTip(QStringLiteral("Stop for setup"));
    BStop->setFont(ui::DesignFont(QStringLiteral("MS Sans Serif"), 13));

    setTabOrder(BOK, CBRabStol);
    setTabOrder(CBRabStol, ScrollBar1);
    setTabOrder(ScrollBar1, BStop);

    connect(BOK, &QPushButton::clicked, this, [this] { BOKClick(BOK); });
    connect(BStop, &QPushButton::clicked, this, [this] { BStopClick(BStop); });
}

void TFInst::BOKClick(QObject* /*Sender*/) {
    const bool done = ui::RunHandler(this, [this] {
        const Deployment deployment(
            LookUpFolders(SetupFolder),
            [this](int position) {
                ScrollBar1->setValue(position);
                ScrollBar1->repaint(); // the work holds the event loop: show it now
            },
            [](const std::string& target, const std::string& linkName,
               const std::string& arguments) {
                CreateShortcut(QFile::decodeName(target.c_str()),
                               QFile::decodeName(linkName.c_str()),
                               QString::fromStdString(arguments));
            });
        deployment.Run(CBRabStol->isChecked());
    });
    if (!done)
        return;
    ui::ShowMessageBox(this, ui::MessageIcon::Information, QStringLiteral("Info"),
                       QStringLiteral("The installation has passed successfully!"),
                       [this] { QuitHook(); });
}

void TFInst::BStopClick(QObject* /*Sender*/) {
    QuitHook();
}

void TFInst::CreateShortcut(const QString& Target, const QString& LinkName,
                            const QString& Arguments) {
    std::vector<std::string> arguments;
    for (const QString& argument : QProcess::splitCommand(Arguments))
        arguments.push_back(argument.toStdString());
    try {
        shell::SaveShortcut(QFile::encodeName(Target).toStdString(),
                            QFile::encodeName(LinkName).toStdString(), arguments);
    } catch (const std::exception& e) {
        // No box for a missing shortcut, but the reason is not lost.
        std::cerr << "setup: no shortcut: " << e.what() << std::endl;
    }
}

} // namespace kelvo
