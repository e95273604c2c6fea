/*
 * Keeps the one EditorPlatform shared by all callers, created on first use.
 */
#include "editor/EditorPlatform.h"

EditorPlatform& editorPlatform() {
    static EditorPlatform state;
    return state;
}
