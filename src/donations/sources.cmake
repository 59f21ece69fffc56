target_sources(kvr_core PRIVATE
)
