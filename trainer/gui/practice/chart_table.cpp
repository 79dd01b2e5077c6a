// A progress chart as a table beside it: the same values cell by cell, and the chart's
// summary as the description of both, so that a chart reads without eyes.
#include "gui/practice/chart_table.h"

#include "gui/practice/practice_chart.h"
#include "gui/practice/score_chart.h"

#include "ui/accessibility.h"

#include <QHBoxLayout>
#include <QHeaderView>

namespace kelvo {

// Ties a two-column, read-only table to a chart, so that both give the same values and the same
// spoken summary. The public constructors delegate here for the fixed set-up, then fill the table
// and refill it on the chart's dataChanged. A refill takes no values from the signal but reads
// them back from the chart, so a chart must store its new values before it emits. The table's
// object name and both accessible names are taken once, from the chart as it is now. The chart is
// held by plain pointer and must outlive the refills.
ChartTable::ChartTable(PercentChart* chart, const QString& heading, const QString& valueHeading,
                       QWidget* parent)
    : QTableWidget(0, 2, parent), chart_(chart) {
    setObjectName(chart->objectName() + QStringLiteral("Table"));
    setHorizontalHeaderLabels({heading, valueHeading});
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setTabKeyNavigation(false); // Tab leaves the table, the arrows move in it
    setAccessibleName(chart->title());
    chart->setAccessibleName(chart->title());
    ui::SetAccessibleRole(chart, QAccessible::Chart);
}

ChartTable::ChartTable(AccuracyChart* chart, QWidget* parent)
    : ChartTable(chart, QStringLiteral("Run"), QStringLiteral("Accuracy"), parent) {
    auto refill = [this, chart] {
        showRows(RunRows(chart->runs()),
                 RunsSummary(chart->runs(), chart->measure(), chart->lowerIsBetter()));
    };
    // With the table as context, the connection ends when the table is destroyed, so the captured
    // pointer to it is not used afterwards.
    connect(chart, &PercentChart::dataChanged, this, refill);
    // The signal only tells of later changes; values the chart already holds need this first fill.
    refill();
}

ChartTable::ChartTable(CharacterChart* chart, QWidget* parent)
    : ChartTable(chart, QStringLiteral("Character"), QStringLiteral("Accuracy"), parent) {
    auto refill = [this, chart] {
        showRows(CharacterRows(chart->characters()), CharactersSummary(chart->characters()));
    };
    connect(chart, &PercentChart::dataChanged, this, refill);
    refill();
}

// SnrChart is also an AccuracyChart, so this overload is chosen only when the pointer's static
// type is SnrChart; through an AccuracyChart pointer the value column would be headed "Accuracy".
ChartTable::ChartTable(SnrChart* chart, QWidget* parent)
    : ChartTable(chart, QStringLiteral("Run"), QStringLiteral("S/N"), parent) {
    auto refill = [this, chart] {
        showRows(SnrRows(chart->runs()), SnrRunsSummary(chart->runs()));
    };
    connect(chart, &PercentChart::dataChanged, this, refill);
    refill();
}

ChartTable::ChartTable(ScoreChart* chart, QWidget* parent)
    : ChartTable(chart, QStringLiteral("Attempt"), QStringLiteral("Score"), parent) {
    auto refill = [this, chart] {
        showRows(ScoreRows(chart->runs()), ScoresSummary(chart->runs()));
    };
    connect(chart, &PercentChart::dataChanged, this, refill);
    refill();
}

void ChartTable::showRows(const std::vector<TableRow>& rows, const std::string& summary) {
    // A shorter list drops the surplus rows here, and setItem deletes the item it replaces, so
    // refills neither leave old rows nor leak.
    setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rowCount(); ++r) {
        const TableRow& row = rows[static_cast<std::size_t>(r)];
        auto* label = new QTableWidgetItem(QString::fromStdString(row.label));
        label->setData(Qt::AccessibleTextRole, QString::fromStdString(row.spokenLabel));
        setItem(r, 0, label);
        setItem(r, 1, new QTableWidgetItem(QString::fromStdString(row.value)));
    }
    const QString text = QString::fromStdString(summary);
    setAccessibleDescription(text);
    chart_->setAccessibleDescription(text);
}

// The layout is returned without a parent; the caller has to put it into a page's layout, which
// then takes it over.
QBoxLayout* ChartBesideTable(PercentChart* chart, ChartTable* table) {
    auto* row = new QHBoxLayout;
    row->addWidget(chart, 3);
    row->addWidget(table, 1);
    return row;
}

} // namespace kelvo
