// UHelp: the Help window, the Russian help text in a scrollable list.
#include "gui/UHelp.h"

#include "ui/design_font.h"

#include "help/help_text.h"

#include <QListWidget>
#include <QStyledItemDelegate>

namespace kelvo {

using ui::DesignFont;
using ui::PlaceLabel;

namespace {

// The list was laid out for lines 13 pixels high; the style's own item margins would make
// them taller and show fewer lines than the window was made for.
class FixedLineHeight : public QStyledItemDelegate {
public:
    FixedLineHeight(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

private:
    int height_;
};

} // namespace

TFHelp::TFHelp(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ListBox1(new QListWidget(this)) {
    setWindowTitle(QStringLiteral("Help"));
    setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11));
    setFixedSize(529, 435);
    // Designed two pixels above the top of the screen; a window manager may move it down.
    move(25, -2);

    ListBox1->setGeometry(4, 4, 521, 425);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setSortingEnabled(false);
    ListBox1->setTextElideMode(Qt::ElideNone);
    ListBox1->setItemDelegate(new FixedLineHeight(13, ListBox1));
    for (std::string_view line : HelpItems())
        ListBox1->addItem(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));

    connect(this, &QDialog::finished, this, &TFHelp::FormClose);
}

void TFHelp::ShowModal() {
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
}

void TFHelp::FormClose() {
    // Closing again while closing only confirms the result; nothing else is kept or undone.
    setResult(QDialog::Rejected);
}

} // namespace kelvo
