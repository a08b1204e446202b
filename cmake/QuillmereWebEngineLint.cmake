# quillmere_webengine_lint_imports(<var>)
# The QtWebChannel type description shipped with Qt 6.4 on Debian is older than its linter:
# every file that imports QtWebEngine (which depends on QtWebChannel) fails the lint with "Meta
# object revision and export version differ" from that system file. This sets <var> to an
# import folder holding a copy of the module's description with the revisions corrected, for
# the QML modules that use the web engine to put first on their linter's import path; it is
# empty when the installed description is sound. Only the linter reads it.
function(quillmere_webengine_lint_imports out_var)
    set(${out_var} "" PARENT_SCOPE)
    if(NOT COMMAND _qt_internal_get_main_qt_qml_import_paths)
        return()
    endif()
    _qt_internal_get_main_qt_qml_import_paths(qt_import_paths)
    foreach(import_path IN LISTS qt_import_paths)
        set(module_dir ${import_path}/QtWebChannel)
        if(NOT EXISTS ${module_dir}/plugins.qmltypes)
            continue()
        endif()
        file(READ ${module_dir}/plugins.qmltypes types)
        if(NOT types MATCHES "exportMetaObjectRevisions: \\[0\\]")
            return()
        endif()
        string(REPLACE "exportMetaObjectRevisions: [0]" "exportMetaObjectRevisions: [256]" types "${types}")
        set(lint_imports ${CMAKE_BINARY_DIR}/qmllint-imports)
        file(WRITE ${lint_imports}/QtWebChannel/plugins.qmltypes "${types}")
        configure_file(${module_dir}/qmldir ${lint_imports}/QtWebChannel/qmldir COPYONLY)
        set(${out_var} ${lint_imports} PARENT_SCOPE)
        return()
    endforeach()
endfunction()
