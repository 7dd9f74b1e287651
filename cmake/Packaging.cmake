# (packaging comes here)
