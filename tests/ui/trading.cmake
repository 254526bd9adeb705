# bookmaker window and Place Trades tests
velmora_add_test(tst_bookmaker SOURCES tst_bookmaker.cpp LIBRARIES velmora_ui)
velmora_add_test(tst_placetrades SOURCES tst_placetrades.cpp LIBRARIES velmora_ui)
velmora_add_test(tst_browser SOURCES tst_browser.cpp LIBRARIES velmora_ui velmora_testsupport)
velmora_add_test(tst_browser_unprepared SOURCES tst_browser.cpp LIBRARIES velmora_ui velmora_testsupport)
target_compile_definitions(tst_browser_unprepared PRIVATE UNPREPARED)
velmora_add_test(tst_browser_sharedatstart SOURCES tst_browser.cpp LIBRARIES velmora_ui velmora_testsupport)
target_compile_definitions(tst_browser_sharedatstart PRIVATE SHARED_AT_START)
velmora_add_test(tst_browser_fallback SOURCES tst_browser_fallback.cpp LIBRARIES velmora_ui)
if(VELMORA_SANITIZE)
    # Chromium inside Qt WebEngine frees some of its own objects with a mismatched sized delete once a page has
    # loaded; AddressSanitizer would stop the test on it although none of it is our code.
    set_tests_properties(tst_browser tst_browser_unprepared tst_browser_sharedatstart PROPERTIES
        ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::new_delete_type_mismatch=0")
endif()
