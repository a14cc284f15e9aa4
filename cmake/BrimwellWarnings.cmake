# The warnings and Qt restrictions every target of ours is built with. Qt and the
# other libraries come in through imported targets or SYSTEM include folders, so
# their headers are not held to these.
add_compile_options(
  -Wall -Wextra -Wpedantic
  -Wshadow                # a local or member hiding another of the same name
  -Wnon-virtual-dtor      # a class with virtual functions deleted through its base
  -Wold-style-cast        # C casts hide what they convert; say static_cast & co.
  -Woverloaded-virtual    # an override that hides the base's other overloads
  -Wformat=2              # printf-style formats checked, non-literal formats flagged
)
add_compile_definitions(
  QT_NO_CAST_TO_ASCII                      # no silent QString -> 8-bit conversion
  QT_NO_URL_CAST_FROM_STRING               # a QUrl is made on purpose (fromLocalFile, ...)
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT   # a signal's argument never narrows into a slot
)
if(BRIMWELL_WERROR)
  add_compile_options(-Werror)
endif()
