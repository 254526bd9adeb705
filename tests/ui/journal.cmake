# the trade journal window
velmora_add_test(tst_journalform SOURCES tst_journalform.cpp LIBRARIES velmora_ui)
