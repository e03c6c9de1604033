#include "ColumnOrder.h"

#include "OmissionModel.h"

#include <QComboBox>
#include <QHeaderView>

using namespace GridAnalysis;

ColumnOrder::ColumnOrder(const QString &home, QComboBox *box, QHeaderView *header,
                         const OmissionModel *model, QObject *parent)
    : QObject(parent), m_settings(home), m_box(box), m_header(header), m_model(model)
{
    m_box->addItem(u"文件号"_s, fileOrderName(FileOrder::File));
    m_box->addItem(u"当前遗漏"_s, fileOrderName(FileOrder::Current));
    m_box->addItem(u"最大遗漏"_s, fileOrderName(FileOrder::Largest));
    m_box->addItem(u"出现次数"_s, fileOrderName(FileOrder::Hits));
    m_order = fileOrderNamed(m_settings.value(Key)).value_or(FileOrder::File);
    m_box->setCurrentIndex(m_box->findData(fileOrderName(m_order)));
    connect(m_box, &QComboBox::currentIndexChanged, this, &ColumnOrder::choose);
    // The header has put its sections back in model order by then: it got the reset first.
    connect(model, &QAbstractItemModel::modelReset, this, &ColumnOrder::apply);
    apply();
}

void ColumnOrder::choose(int index)
{
    const auto order = fileOrderNamed(m_box->itemData(index).toString());
    if (!order || *order == m_order)
        return;
    m_order = *order;
    m_settings.setValue(Key, fileOrderName(m_order));
    apply();
}

void ColumnOrder::apply()
{
    const std::vector<int> columns = orderedFileColumns(m_model->grid(), m_order);
    for (size_t k = 0; k < columns.size(); ++k) {
        const int to = OmissionGrid::FixedColumns + int(k);
        const int from = m_header->visualIndex(columns[k]);
        if (from != to)
            m_header->moveSection(from, to);
    }
}

std::vector<int> ColumnOrder::shownColumns() const
{
    std::vector<int> columns;
    for (int visual = 0; visual < m_header->count(); ++visual)
        columns.push_back(m_header->logicalIndex(visual));
    return columns;
}
