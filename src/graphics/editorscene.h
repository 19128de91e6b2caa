#pragma once

#include <QGraphicsScene>

/// The scene an `EditorGraphicsView` shows, with the hooks the view calls: the viewport's
/// size, the mouse entering and leaving it, and the view's zoom factor. The hooks do
/// nothing here; an editor's scene overrides what it needs. Drags entering the scene are
/// left unaccepted, so a drop goes to whatever surrounds the view unless a subclass takes it.
class EditorScene : public QGraphicsScene
{
    Q_OBJECT

public:
    EditorScene();
    ~EditorScene() override;

    virtual void viewportResized(const QSize& size);
    virtual void viewportEntered(QEvent* event);
    virtual void viewportLeft(QEvent* event);

public slots:
    virtual void scaleFactorChanged(float factor);

protected:
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
};
