"""The benchmark of docs/performance.md. It shares its price-file writers and its ledger with tests/host."""
