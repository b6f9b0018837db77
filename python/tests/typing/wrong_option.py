"""A call with an option word classify does not have: mypy --strict must
refuse it."""
import circles

circles.classify(0.0, 0.0, 2.0, 1.0, 0.0, 1.0, faults="ignore")
