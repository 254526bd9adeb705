# main window and options window tests
