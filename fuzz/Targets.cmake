# One fuzz target per reader of outside data. A new reader adds its line here and its
# fuzz/<name>.cpp, seeds in fuzz/seeds/<name>/ and, where tokens help, fuzz/<name>.dict.
tarvex_fuzz_target(chinese_money)
tarvex_fuzz_target(extended_codec)
tarvex_fuzz_target(numeric_text)
tarvex_fuzz_target(text_conversions)
tarvex_fuzz_target(string_lists)
tarvex_fuzz_target(ini_files)
