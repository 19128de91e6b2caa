#pragma once

#include "widgets/gbasevalidatinglineedit.h"

class GPopupIcon;

/// A validating line edit that shows its findings in a `GPopupIcon` at the right end of the
/// field (the text keeps clear of it while it may show) and validates again when a warning
/// is ignored, from its popup or anywhere else (`GGlobalIgnoreList`).
class GValidatingLineEdit : public GBaseValidatingLineEdit
{
    Q_OBJECT
public:
    explicit GValidatingLineEdit(QWidget* parent = nullptr);
    ~GValidatingLineEdit() override;

    GPopupIcon* popupIcon() const { return m_popupIcon; }

public slots:
    void slotChanged(const QString& text) override;

protected slots:
    /// Hands the findings to the icon and makes room for it.
    void toggleIcon();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateTextMargins();
    void positionIcon();

    GPopupIcon* m_popupIcon;
};
