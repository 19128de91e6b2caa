#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

class QPropertyAnimation;
class QToolButton;
class QVBoxLayout;

/// The large button of one framework, or of a family of frameworks whose variants unfold
/// below it. It creates nothing itself: it reports the chosen id through
/// `frameworkSelected`, and the page that made it decides what the id means.
class FrameworkButton : public QWidget
{
    Q_OBJECT
public:
    /// `id` names a group of `frameworkGroupTable` or a button of `frameworkButtonTable`; an id
    /// in neither shows as its own text without an icon.
    FrameworkButton(QWidget* parent, const QString& id);
    ~FrameworkButton() override;

    /// Button id to {label, icon path, label as a group's variant (empty outside groups)}.
    static const QMap<QString, QStringList>& frameworkButtonTable();
    /// Group id to {label, icon path, variant ids in their order...}.
    static const QMap<QString, QStringList>& frameworkGroupTable();

    QString id() const { return m_id; }
    QToolButton* mainButton() const { return m_mainButton; }
    /// The container of a group's variant buttons; null for a plain button.
    QWidget* variantContainer() const { return m_variants; }

signals:
    void frameworkSelected(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupMainButton(bool group);
    void addVariantButton(const QString& variantId);
    void toggleVariants(bool checked);

    QString m_id;
    QToolButton* m_mainButton = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_variants = nullptr;
    QVBoxLayout* m_variantLayout = nullptr;
    QPropertyAnimation* m_animation = nullptr;
};
