# The layer wall as the linker sees it: the libraries below the windows, and
# their tests, link no Qt Gui and no Qt Widgets, however indirectly.

# brimwell_link_closure(<target> <out> [SKIP <target>...]): every target that
# <target> links, directly or through the targets it links (private links of
# static libraries count: they reach the final link). Links to a SKIP target are
# not followed.
function(brimwell_link_closure target out)
  cmake_parse_arguments(L "" "" "SKIP" ${ARGN})
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    # A link as written: "$<LINK_ONLY:x>" is x; other expressions are not ours.
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" t "${t}")
    if(t MATCHES "^::@" OR t MATCHES "^\\$<" OR NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    if(t IN_LIST L_SKIP)
      continue()
    endif()
    get_target_property(aliased ${t} ALIASED_TARGET)
    if(aliased)
      list(APPEND todo ${aliased})
    endif()
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(links ${t} ${property})
      if(links)
        list(APPEND todo ${links})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# brimwell_require_no_gui(<target> [SKIP <target>...]): stops the configure
# when <target> reaches Qt Gui or Qt Widgets.
function(brimwell_require_no_gui target)
  brimwell_link_closure(${target} links ${ARGN})
  foreach(gui Qt6::Gui Qt6::Widgets Qt::Gui Qt::Widgets)
    if(gui IN_LIST links)
      message(FATAL_ERROR "${target} links ${gui}; it is below the windows and must need Qt Core "
        "alone. Its links, direct and indirect: ${links}")
    endif()
  endforeach()
endfunction()
