/*
 * Flattens a class's member table, base fields first, into positions, names and a hash for lookup.
 */
#include "properties/propertystructschema.h"

PropertyStructSchema::PropertyStructSchema(const PropertyStructSchema* base, const QList<Entry>& declaredFields)
    : m_base(base)
    , m_declaredFields(declaredFields)
{
    if (m_base)
        m_fields = m_base->fields();
    m_fields.append(m_declaredFields);
    m_names.reserve(m_fields.size());
    for (int i = 0; i < m_fields.size(); ++i) {
        // A repeated name overwrites its position: fields a, b, a leave a at 2.
        m_index.insert(m_fields[i].name, i);
        m_names.append(m_fields[i].name);
    }
    // In that example 2 keys against 3 fields gives false.
    m_namesUnique = m_index.size() == m_fields.size();
}
