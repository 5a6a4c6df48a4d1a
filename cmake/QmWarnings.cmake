# Strict warnings for our own targets; JUCE's headers come in as system includes.
add_library(qm_warnings INTERFACE)
target_compile_options(qm_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wno-missing-field-initializers)

if(QM_SANITIZE STREQUAL "address")
    target_compile_options(qm_warnings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(qm_warnings INTERFACE -fsanitize=address,undefined)
elseif(QM_SANITIZE STREQUAL "thread")
    target_compile_options(qm_warnings INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(qm_warnings INTERFACE -fsanitize=thread)
endif()
