/*
 * Supplies empty defaults for the view's hooks and turns away drags that enter the scene.
 */
#include "graphics/editorscene.h"

#include <QGraphicsSceneDragDropEvent>

EditorScene::EditorScene()
    : QGraphicsScene(nullptr)
{
}

EditorScene::~EditorScene() = default;

void EditorScene::viewportResized(const QSize&)
{
}

void EditorScene::viewportEntered(QEvent*)
{
}

void EditorScene::viewportLeft(QEvent*)
{
}

void EditorScene::scaleFactorChanged(float)
{
}

void EditorScene::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    QGraphicsScene::dragEnterEvent(event);
    // The base handler accepts the event, so the refusal has to come after it.
    event->ignore();
}
