#pragma once

#include "ui/editors/GridPage.h"

namespace tess {

class DocumentRowGuard;

// "Material operations": the company's material movements outside tasks.
// Picking a material fills the row (today, name, unit, quantities 0, the
// material's cost as both prices); a row from a document is not changed
// here.
class CompanyMaterialsPage : public GridPage
{
    Q_OBJECT
public:
    explicit CompanyMaterialsPage(QWidget *parent = nullptr);

    bool load(DataGateway &gateway, int companyKey);

private:
    void pickMaterial(int row);
    bool belongsToDocument(int row) const;

    DataGateway *m_gateway = nullptr;
    DocumentRowGuard *m_guard;
};

} // namespace tess
