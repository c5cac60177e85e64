# Headers nearly every file includes, parsed once per build instead of once
# per file: on a 2-core machine, parsing Qt's and the standard library's
# headers took more of the build than compiling nolva's own code.
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without them.
set(NOLVA_STD_HEADERS
  <algorithm> <cstddef> <cstdint> <functional> <memory> <optional> <string> <string_view> <vector>)
set(NOLVA_QT_HEADERS
  <QApplication> <QDir> <QFile> <QKeyEvent> <QLabel> <QLineEdit> <QMessageBox> <QPainter> <QPushButton>
  <QString> <QTabWidget> <QWidget>)

# nolva_precompiled(<target> CORE|UI): the target reads the headers that
# nolva_core or nolva_ui parsed. Every target that does defines at least
# the macros of the one it reads from, as the compilers require.
function(nolva_precompiled target layer)
  if(layer STREQUAL "CORE")
    target_precompile_headers(${target} REUSE_FROM nolva_core)
  else()
    target_precompile_headers(${target} REUSE_FROM nolva_ui)
  endif()
endfunction()
