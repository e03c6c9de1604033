/*
 * Moves the header's sections into the chosen order and keeps the choice in the settings. The
 * constructor restores it before connecting the box, so restoring writes nothing back; choose
 * saves and applies only a real change.
 */
#include "app/ui/ColumnOrder.h"

#include "app/core/GridAnalysis.h"
#include "app/ui/OmissionModel.h"

#include <QComboBox>
#include <QHeaderView>

using namespace Qt::StringLiterals;

ColumnOrder::ColumnOrder(const QString &home, QComboBox *box, QHeaderView *header,
                         const OmissionModel *model, QObject *parent)
    : QObject(parent), m_settings(home), m_box(box), m_header(header), m_model(model)
{
    // The names are those of --summary --sort, as info.ini keeps them.
    m_box->addItem(u"文件号"_s, u"file"_s);
    m_box->addItem(u"当前遗漏"_s, u"current"_s);
    m_box->addItem(u"最大遗漏"_s, u"largest"_s);
    m_box->addItem(u"出现次数"_s, u"hits"_s);
    const QString kept = m_settings.value(Key).trimmed().toLower();
    if (const auto order = GridAnalysis::windowOrderNamed(kept)) {
        m_order = *order;
        m_box->setCurrentIndex(m_box->findData(kept));
    }
    connect(m_box, &QComboBox::currentIndexChanged, this, &ColumnOrder::choose);
    apply();
}

void ColumnOrder::choose(int index)
{
    const QString name = m_box->itemData(index).toString();
    const auto order = GridAnalysis::windowOrderNamed(name);
    if (!order || *order == m_order)
        return;
    m_order = *order;
    m_settings.setValue(Key, name);
    apply();
}

void ColumnOrder::apply()
{
    const std::vector<int> columns = GridAnalysis::orderedFileColumns(m_model->grid(), m_order);
    for (size_t k = 0; k < columns.size(); ++k) {
        const int to = OmissionGrid::FixedColumns + int(k);
        // Positions are filled from the left and each move shifts sections further right, so the
        // visual index is read afresh. With files A, B, C wanted as C, A, B, the first step moves
        // C to the front and the others already fit.
        const int from = m_header->visualIndex(columns[k]);
        if (from != to)
            m_header->moveSection(from, to);
    }
}

std::vector<int> ColumnOrder::shownColumns() const
{
    // Covers every section of the header, the fixed columns included.
    std::vector<int> columns;
    for (int visual = 0; visual < m_header->count(); ++visual)
        columns.push_back(m_header->logicalIndex(visual));
    return columns;
}
