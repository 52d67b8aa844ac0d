# One fuzz target per reader of outside data. A new reader adds its line here and its
# fuzz/<name>.cpp, seeds in fuzz/seeds/<name>/ and, where tokens help, fuzz/<name>.dict.
tarvex_fuzz_target(chinese_money)
tarvex_fuzz_target(extended_codec)
tarvex_fuzz_target(numeric_text)
tarvex_fuzz_target(text_conversions)
tarvex_fuzz_target(string_lists)
tarvex_fuzz_target(ini_files)
tarvex_fuzz_target(registry_store)
tarvex_fuzz_target(streams)
tarvex_fuzz_target(picture_bytes)
tarvex_fuzz_target(cell_picture)
