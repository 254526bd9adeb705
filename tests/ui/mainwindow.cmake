# The main window and the options window, driven as a user would, over a fresh database and a loopback feed.
velmora_add_test(tst_mainform SOURCES tst_mainform.cpp tst_mainform_rig.h LIBRARIES velmora_ui velmora_testsupport)
velmora_add_test(tst_optform SOURCES tst_optform.cpp tst_mainform_rig.h LIBRARIES velmora_ui velmora_testsupport)
velmora_add_test(tst_amounts SOURCES tst_amounts.cpp tst_mainform_rig.h LIBRARIES velmora_ui velmora_testsupport)
