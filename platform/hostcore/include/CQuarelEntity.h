#pragma once
#include "CQuarelID.h"
#include "QuarelCoreExport.h"

namespace Quarel {

class CQuarelDocument;

// Everything a document holds. The document owns its entities; deleting an
// entity only marks it, so pointers held elsewhere stay valid.
class QUAREL_CORE_API CQuarelEntity {
public:
    virtual ~CQuarelEntity();
    CQuarelID ID() const { return m_id; }
    CQuarelDocument* Document() const { return m_document; }
    bool IsDeleted() const { return m_deleted; }
    void SetDeleted(bool deleted) { m_deleted = deleted; }

protected:
    CQuarelEntity() = default;

private:
    friend class CQuarelDocument;
    CQuarelID m_id;
    CQuarelDocument* m_document = nullptr;
    bool m_deleted = false;
};

}  // namespace Quarel
