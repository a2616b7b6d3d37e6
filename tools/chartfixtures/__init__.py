"""Readers of public aeronautical data and the packer of chart element fixtures."""
