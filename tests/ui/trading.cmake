# bookmaker window and Place Trades tests
